"""The table of a sweep: one row per level and model, written as CSV and JSON.

Columns: level, model, goal, limit, band, games, won (goal met with at least one star) as a
rate, the stars distribution 0..3 as rates, moves or seconds left (mean when the level
ended), score percentiles 10/25/50/75/90, stuck games, mean turns, error lines, and the
band check (`in`, `low`, `high`).
A crash is a program that died after playing earlier games; the game is then played again.
"""
import csv
import json

from bands import BANDS

FIELDS = ['level', 'model', 'goal', 'limit', 'band', 'games', 'won', 'goalMet', 'stars0', 'stars1', 'stars2',
          'stars3', 'leftMean', 'score10', 'score25', 'score50', 'score75', 'score90', 'stuck', 'crashes', 'turns',
          'errors', 'verdict']


def percentile(values, q):
    """The q-quantile (0..1) with linear interpolation; 0 for no values."""
    if not values:
        return 0
    ordered = sorted(values)
    at = q * (len(ordered) - 1)
    low = int(at)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (at - low)


def summarise(level_number, model, level, band, games):
    n = len(games)
    scores = [g['score'] for g in games]
    time_level = level.seconds > 0
    row = {
        'level': level_number, 'model': model, 'goal': ['score', 'jelly', 'ingredients', 'gourds'][level.mode]
        if 0 <= level.mode <= 3 else str(level.mode), 'limit': level.limit_text(), 'band': band or '',
        'games': n,
        'won': round(sum(g['won'] for g in games) / n, 4) if n else 0,
        'goalMet': round(sum(g['goal'] for g in games) / n, 4) if n else 0,
        'leftMean': round(sum(g['timeLeft' if time_level else 'movesLeft'] for g in games) / n, 2) if n else 0,
        'stuck': sum(1 for g in games if g['stuck']),
        # Programs that died after earlier games and played the game again afresh.
        'crashes': sum(1 for g in games if 'crash' in g),
        'turns': round(sum(g['turns'] for g in games) / n, 2) if n else 0,
        'errors': sum(len(g['errors']) for g in games),
    }
    for k in range(4):
        row['stars%d' % k] = round(sum(1 for g in games if g['stars'] == k) / n, 4) if n else 0
    for q in (10, 25, 50, 75, 90):
        row['score%d' % q] = int(round(percentile(scores, q / 100)))
    row['verdict'] = verdict(band, row['won']) if model == 'greedy' else ''
    return row


def verdict(band, rate):
    if band not in BANDS:
        return ''
    low, high = BANDS[band]
    return 'low' if rate < low else ('high' if rate > high else 'in')


def write_csv(path, rows):
    with open(path, 'w', newline='') as f:
        writer = csv.DictWriter(f, fieldnames=FIELDS)
        writer.writeheader()
        for row in rows:
            writer.writerow(row)


def write_json(path, rows, meta):
    with open(path, 'w') as f:
        json.dump({'meta': meta, 'rows': rows}, f, indent=1)
        f.write('\n')


def text_line(row):
    return ('level %3s %-6s %-11s %-9s %-6s games %4d  won %5.1f%%  stars 0-3 %3.0f/%3.0f/%3.0f/%3.0f%%  '
            'left %5.1f  score p10/50/90 %d/%d/%d  turns %4.1f  stuck %d  crashes %d  errors %d  %s' %
            (row['level'], row['model'], row['goal'], row['limit'], row['band'], row['games'], 100 * row['won'],
             100 * row['stars0'], 100 * row['stars1'], 100 * row['stars2'], 100 * row['stars3'], row['leftMean'],
             row['score10'], row['score50'], row['score90'], row['turns'], row['stuck'], row['crashes'], row['errors'],
             row['verdict']))
