#!/usr/bin/env python3
"""Keeps the level table of Resources/level/README.md true to the level files.

    tools/level-lab/readme.py

The table sits between the lines "<!-- levels -->" and "<!-- /levels -->". Its Goal and
Limit columns are written from the level files; the New and Band columns of a row that
exists are kept as a designer left them, and a new row takes them from chapters.py.
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
from bands import README  # noqa: E402
from chapters import CHAPTERS, FIRST_LEVELS, LEVELS, band_of, chapter_of  # noqa: E402
from levellib.level import LEVEL_COUNT, Level  # noqa: E402

START, END = '<!-- levels -->', '<!-- /levels -->'
HEADER = ['| Level | Chapter | Goal | Limit | New here | Band |', '|---:|---|---|---|---|---|']


def goal_text(level):
    if level.mode == 1:
        single, double = level.count('jelly1'), level.count('jelly2')
        return 'clear the jelly (%d cells%s)' % (single + double, ', %d double' % double if double else '')
    if level.mode == 2:
        value = level.get('ingredients')
        peaches, xiandan = value % 10, value // 10 % 10
        parts = ['%d peach%s' % (peaches, 'es' if peaches != 1 else '')] if peaches else []
        parts += ['%d xiandan' % xiandan] if xiandan else []
        return 'bring down ' + ' and '.join(parts)
    if level.mode == 3:
        placed = level.count('calabashs') + level.get('NumCalabash')
        return 'collect %d gourds%s' % (level.get('calabash'), ' (%d on the board at the start)' % placed
                                         if placed else '')
    return 'reach %d points' % level.targets[0]


def existing_rows(text):
    rows = {}
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) == 6 and cells[0].isdigit():
            rows[int(cells[0])] = cells
    return rows


def main():
    with open(README, encoding='utf-8') as f:
        text = f.read()
    if START not in text or END not in text:
        sys.exit('readme.py: %s has no %s ... %s section' % (README, START, END))
    head, rest = text.split(START, 1)
    body, tail = rest.split(END, 1)
    old = existing_rows(body)
    lines = [''] + HEADER
    for number in range(1, LEVEL_COUNT + 1):
        level = Level.read_number(number)
        chapter = chapter_of(number)
        chapter_number = CHAPTERS.index(chapter) + 1 if chapter else 0
        new = old[number][4] if number in old else (FIRST_LEVELS.get(number) or LEVELS.get(number, {}).get('new', ''))
        band = old[number][5] if number in old else band_of(number)
        lines.append('| %d | %d | %s | %s | %s | %s |' % (number, chapter_number, goal_text(level), level.limit_text(),
                                                          new, band))
    with open(README, 'w', encoding='utf-8') as f:
        f.write(head + START + '\n'.join(lines) + '\n' + END + tail)


if __name__ == '__main__':
    main()
