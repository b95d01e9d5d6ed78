"""Difficulty bands: the share of greedy games that must win, and each level's band.

The band of every level stands in the table of `Resources/level/README.md` (its column
"Band"), the one place a designer sets it.
"""
import os

from levellib.level import LEVEL_FOLDER

# Band name: (lowest, highest) share of greedy games won.
BANDS = {
    'tutorial': (0.95, 1.00),  # levels 1-10: the lessons, nearly always won
    'intro': (0.70, 0.95),     # the first level of a chapter teaches its new idea
    'normal': (0.40, 0.90),
    'hard': (0.15, 0.40),      # the end of a chapter, and a peak every 5 to 8 levels
}
# The share a band aims at, used when setting star targets and move limits.
AIM = {'tutorial': 0.98, 'intro': 0.85, 'normal': 0.65, 'hard': 0.28}
README = os.path.join(LEVEL_FOLDER, 'README.md')


def read_bands(path=README):
    """{level: band} from the README's level table (rows "| 17 | ... | normal |")."""
    bands = {}
    if not os.path.exists(path):
        return bands
    header = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            if not line.startswith('|'):
                header = None if not line.strip() else header
                continue
            cells = [cell.strip() for cell in line.strip().strip('|').split('|')]
            if header is None:
                header = [cell.lower() for cell in cells]
                continue
            if 'level' not in header or 'band' not in header or set(cells[0]) <= set('-: '):
                continue
            try:
                level = int(cells[header.index('level')])
            except ValueError:
                continue
            band = cells[header.index('band')].lower()
            if band in BANDS:
                bands[level] = band
    return bands
