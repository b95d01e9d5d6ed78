"""The difficulty curve as a PNG: the greedy model's win rate per level over its band, and
the star distribution per level as stacked bars (Debian's python3-matplotlib)."""
import json
import os
import subprocess
import sys

if __name__ == '__main__':  # run by another Python (draw_anywhere): find the lab's modules
    _here = os.path.dirname(os.path.abspath(__file__))
    sys.path[:0] = [_here, os.path.dirname(_here)]
from bands import BANDS  # noqa: E402


def draw(path, rows, title):
    import matplotlib
    matplotlib.use('Agg')  # no display: write the file only
    import matplotlib.pyplot as plt

    greedy = sorted((r for r in rows if r['model'] == 'greedy'), key=lambda r: r['level'])
    others = sorted((r for r in rows if r['model'] == 'random'), key=lambda r: r['level'])
    if not greedy and not others:
        return False
    shown = greedy or others
    levels = [r['level'] for r in shown]
    figure, (curve, stars) = plt.subplots(2, 1, figsize=(max(8, len(levels) * 0.14), 7.5), sharex=True,
                                          gridspec_kw={'height_ratios': [3, 2]})
    colours = {'tutorial': '#cfe8cf', 'intro': '#d8ecf8', 'normal': '#f1f1d0', 'hard': '#f6d6d0'}
    for r in shown:
        low, high = BANDS.get(r['band'], (None, None))
        if low is not None:
            curve.fill_between([r['level'] - 0.5, r['level'] + 0.5], 100 * low, 100 * high,
                               color=colours[r['band']], linewidth=0)
    curve.plot(levels, [100 * r['won'] for r in shown], 'o-', color='#a0302a', markersize=3,
               label='%s: won' % shown[0]['model'])
    if greedy and others:
        curve.plot([r['level'] for r in others], [100 * r['won'] for r in others], '.--', color='#777777',
                   markersize=3, linewidth=0.8, label='random: won')
    stuck = [r for r in shown if r['stuck'] or r['errors']]
    if stuck:
        curve.plot([r['level'] for r in stuck], [100 * r['won'] for r in stuck], 'kx', markersize=8,
                   label='stuck or error line')
    curve.set_ylim(0, 102)
    curve.set_ylabel('games won, %')
    curve.set_title(title)
    curve.grid(axis='y', alpha=0.3)
    handles = [plt.Rectangle((0, 0), 1, 1, color=colours[b]) for b in BANDS]
    curve.legend(handles + curve.get_legend_handles_labels()[0],
                 ['band %s %d-%d%%' % (b, 100 * BANDS[b][0], 100 * BANDS[b][1]) for b in BANDS] +
                 curve.get_legend_handles_labels()[1], fontsize=7, loc='lower left', ncol=3)
    bottom = [0.0] * len(shown)
    for k, colour in ((0, '#bbbbbb'), (1, '#e8c36a'), (2, '#e09a3a'), (3, '#b8621b')):
        values = [100 * r['stars%d' % k] for r in shown]
        stars.bar(levels, values, bottom=bottom, color=colour, width=0.85, label='%d stars' % k)
        bottom = [b + v for b, v in zip(bottom, values)]
    stars.set_ylim(0, 100)
    stars.set_ylabel('games, %')
    stars.set_xlabel('level')
    stars.legend(fontsize=7, loc='lower left', ncol=4)
    figure.tight_layout()
    figure.savefig(path, dpi=110)
    plt.close(figure)
    return True


def draw_anywhere(path, table_json, title):
    """Draws with this Python, or with the system's when this one has no matplotlib."""
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        system = '/usr/bin/python3'
        if not os.path.exists(system) or os.path.realpath(system) == os.path.realpath(sys.executable):
            raise
        subprocess.run([system, os.path.abspath(__file__), table_json, path, title], check=True)
        return True
    with open(table_json) as f:
        return draw(path, json.load(f)['rows'], title)


if __name__ == '__main__':
    # chart.py TABLE.json CHART.png [TITLE]: redraws a chart from a table.
    with open(sys.argv[1]) as f:
        rows = json.load(f)['rows']
    draw(sys.argv[2], rows, sys.argv[3] if len(sys.argv) > 3 else 'Tumbleplum levels')
