#!/usr/bin/env python3
"""First drafts of levels 16 to 120: a board shape, a goal and blockers per level, written
as Tiled level files. A designer takes it from there in Tiled; the lab then sets the move
limits (--tune-moves) and the star targets (--set-stars) from measured games.

    tools/level-lab/drafts.py [--levels A-B] [--overwrite]

An existing level file is kept unless --overwrite is given: drafts never replace a level
edited by hand. Create points go on every cell with no playing cell above it (so holes
make inner create points); in ingredient levels every column ends on an exit or a
pass-through entrance. Blockers are placed mirror-symmetric from a seed per level.
"""
import argparse
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from levellib.level import GRID, TILE_HEIGHT, TILE_WIDTH, level_path  # noqa: E402

SHAPES = {
    'full': ['xxxxxxxxx'] * 9,
    'square': ['.........'] + ['.xxxxxxx.'] * 7 + ['.........'],
    'wide': ['.........'] + ['xxxxxxxxx'] * 7 + ['.........'],
    'diamond': ['...xxx...', '..xxxxx..', '.xxxxxxx.', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', '.xxxxxxx.',
                '..xxxxx..', '...xxx...'],
    'cross': ['...xxx...'] * 3 + ['xxxxxxxxx'] * 3 + ['...xxx...'] * 3,
    'hourglass': ['xxxxxxxxx', '.xxxxxxx.', '..xxxxx..', '...xxx...', '...xxx...', '...xxx...', '..xxxxx..',
                  '.xxxxxxx.', 'xxxxxxxxx'],
    'donut': ['xxxxxxxxx', 'xxxxxxxxx', 'xxx...xxx', 'xxx...xxx', 'xxx...xxx', 'xxxxxxxxx', 'xxxxxxxxx',
              'xxxxxxxxx', 'xxxxxxxxx'],
    'pillars': ['xxxxxxxxx', 'xxxxxxxxx', 'x.xx.xx.x', 'x.xx.xx.x', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
                'xxxxxxxxx', 'xxxxxxxxx'],
    'vee': ['xx.....xx', 'xxx...xxx', 'xxxx.xxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
            '.xxxxxxx.', '..xxxxx..'],
    'towers': ['xxx...xxx', 'xxx...xxx', 'xxx...xxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
               'xxxxxxxxx', 'xxxxxxxxx'],
    'bowl': ['x.......x', 'xx.....xx', 'xxx...xxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
             'xxxxxxxxx', '.xxxxxxx.'],
    'stairs': ['xxxx.....', 'xxxxx....', 'xxxxxx...', 'xxxxxxx..', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
               'xxxxxxxxx', 'xxxxxxxxx'],
    'castle': ['x.x.x.x.x', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
               'xxxxxxxxx', 'xxxxxxxxx'],
    'arch': ['xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxx...xxx', 'xx.....xx',
             'xx.....xx', 'xx.....xx'],
    # Two halves joined by pass-throughs: the upper half's lowest row leads past a gap.
    'clouds': ['xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx', '.........', 'xxxxxxxxx', 'xxxxxxxxx',
               'xxxxxxxxx', 'xxxxxxxxx'],
    'clouds2': ['.xxxxxxx.', '.xxxxxxx.', '.xxxxxxx.', '.........', '.xxxxxxx.', '.xxxxxxx.', '.xxxxxxx.',
                '.xxxxxxx.', '.xxxxxxx.'],
    'sky': ['xxx...xxx', 'xxx...xxx', 'xxx...xxx', '.........', 'xxxxxxxxx', 'xxxxxxxxx', 'xxxxxxxxx',
            'xxxxxxxxx', 'xxxxxxxxx'],
}
# Gaps the pass-throughs of a shape cross: (entrance row, exit row).
PASSES = {'clouds': (3, 5), 'clouds2': (2, 4), 'sky': (2, 4)}


def region(name, r, c):
    return {
        'all': True,
        'centre': 2 <= r <= 6 and 2 <= c <= 6,
        'inner': 3 <= r <= 5 and 3 <= c <= 5,
        'bottom': r >= 5,
        'low': r >= 6,
        'top': r <= 3,
        'ring': r in (0, 8) or c in (0, 8) or r in (1, 7) and c in (1, 7),
        'edges': c in (0, 1, 7, 8),
        'cross': r == 4 or c == 4,
        'band': 3 <= r <= 5,
        'diag': abs(r - c) <= 1 or abs(r + c - 8) <= 1,
        'corners': (r <= 2 or r >= 6) and (c <= 2 or c >= 6),
        'checker': (r + c) % 2 == 0,
        'sides': c in (0, 8) or r == 8,
        'none': False,
    }[name]


class Draft:
    def __init__(self, number, plan):
        self.number = number
        self.plan = plan
        self.rng = random.Random(number * 101)
        rows = SHAPES[plan.get('shape', 'full')]
        self.cells = {(r, c) for r in range(GRID) for c in range(GRID) if rows[r][c] == 'x'}
        self.marks = {}  # (r, c) -> set of object names

    def mark(self, cell, name):
        self.marks.setdefault(cell, set()).add(name)

    def has(self, cell, *names):
        return bool(self.marks.get(cell, set()) & set(names))

    def feeders(self):
        """Cells with no playing cell above: create points, unless a pass-through exit."""
        return [(r, c) for (r, c) in self.cells if (r - 1, c) not in self.cells]

    def place(self, name, count, where='all', avoid=(), min_row=1):
        """`count` cells (mirror pairs) of a region get `name`; blocked cells are skipped."""
        if count <= 0:
            return
        feeders = set(self.feeders())
        left = sorted(cell for cell in self.cells if cell[1] <= 4 and region(where, *cell) and cell[0] >= min_row
                      and cell not in feeders and not self.has(cell, *avoid))
        self.rng.shuffle(left)
        placed = 0
        for r, c in left:
            if placed >= count:
                break
            twin = (r, GRID - 1 - c)
            if twin not in self.cells or twin in feeders or self.has(twin, *avoid):
                continue
            self.mark((r, c), name)
            placed += 1
            if twin != (r, c) and placed < count:
                self.mark(twin, name)
                placed += 1

    def build(self):
        s = self.plan
        blockers = ('cream', 'chocklate', 'licorice', 'calabashs', 'pepper', 'ironNet')
        passes = []
        shape = s.get('shape', 'full')
        if shape in PASSES:
            top, bottom = PASSES[shape]
            for c in range(GRID):
                if (top, c) in self.cells and (bottom, c) in self.cells:
                    passes.append(((top, c), (bottom, c)))
        self.passes = passes
        exits = {end for _, end in passes}
        # Cream and chocolate hold no piece: jelly keeps off their cells.
        self.place('cream', s.get('cream', 0), s.get('creamAt', 'all'), blockers, min_row=2)
        self.place('chocklate', s.get('chocolate', 0), s.get('chocolateAt', 'low'), blockers, min_row=3)
        for name, key in (('jelly1', 'jelly'), ('jelly2', 'jelly2')):
            for cell in self.cells:
                if s.get(key) and region(s[key], *cell) and not self.has(cell, 'cream', 'chocklate'):
                    self.marks.get(cell, set()).discard('jelly1')
                    self.mark(cell, name)
        self.place('ironNet', s.get('locks', 0), s.get('locksAt', 'all'), blockers)
        self.place('licorice', s.get('licorice', 0), s.get('licoriceAt', 'all'), blockers)
        self.place('pepper', s.get('pepper', 0), 'centre', blockers)
        self.place('calabashs', s.get('gourdsPlaced', 0), s.get('gourdsAt', 'centre'), blockers)
        if s['goal'] == 'ingredients':
            for (r, c) in self.cells:
                if (r + 1, c) not in self.cells and not any(begin == (r, c) for begin, _ in passes):
                    self.mark((r, c), 'endPoint')
        for cell in self.feeders():
            if cell not in exits:
                self.mark(cell, 'createPoint')
        return self

    def properties(self):
        s = self.plan
        props = [('numberOfColours', s.get('colours', 5))]
        if s.get('time'):
            props.append(('timeLimit', s['time']))
        else:
            props.append(('moveLimit', s.get('moves', 25)))
        mode = {'score': 0, 'jelly': 1, 'ingredients': 2, 'gourds': 3}[s['goal']]
        props += [('targetMode', mode), ('randomSeed', 0)]
        props += [('scoreTarget%d' % i, t) for i, t in zip((1, 2, 3), s.get('targets', (10000, 20000, 30000)))]
        if mode == 2:
            props += [('ingredients', s['ingredients']), ('numIngredientsOnScreen', s.get('onScreen', 1)),
                      ('ingredientSpawnDensity', s.get('density', 5))]
        if mode == 3:
            props += [('calabash', s['gourds']), ('NumCalabash', s.get('gourdsAtStart', 0)),
                      ('Maxcalabash', s.get('gourdsMax', 3))]
        if s.get('licoriceMax') or s.get('licoriceSpawn'):
            props += [('licoriceMax', s.get('licoriceMax', 0)), ('licoriceSpawn', s.get('licoriceSpawn', 0))]
        if s.get('pepperTurns'):
            props += [('pepperMax', s.get('pepperMax', 0)), ('pepperSpawn', s.get('pepperSpawn', 0)),
                      ('pepperTurns', s['pepperTurns'])]
        return props

    def tmx(self):
        groups = {'gridLayer': [], 'pointSetLayer': [], 'jellyLayer': [], 'candyLayer': [], 'coverLayer': []}
        group_of = {'createPoint': 'pointSetLayer', 'endPoint': 'pointSetLayer', 'jelly1': 'jellyLayer',
                    'jelly2': 'jellyLayer', 'calabashs': 'candyLayer', 'licorice': 'candyLayer',
                    'pepper': 'candyLayer', 'cream': 'coverLayer', 'ironNet': 'coverLayer',
                    'chocklate': 'coverLayer'}
        order = ['createPoint', 'endPoint', 'jelly1', 'jelly2', 'calabashs', 'licorice', 'pepper', 'cream',
                 'ironNet', 'chocklate']
        next_id = 1

        def obj(name, r, c, extra=''):
            nonlocal next_id
            text = '  <object id="%d" name="%s" x="%d" y="%d" width="%d" height="%d"%s' % (
                next_id, name, c * TILE_WIDTH, r * TILE_HEIGHT, TILE_WIDTH, TILE_HEIGHT, extra)
            next_id += 1
            return text

        for cell in sorted(self.cells):
            groups['gridLayer'].append(obj('grid', *cell) + '/>')
        for name in order:
            for cell in sorted(self.marks):
                if name in self.marks[cell]:
                    groups[group_of[name]].append(obj(name, *cell) + '/>')
        cloud = 1 if self.plan.get('cloud', True) else 0
        for (begin, end) in self.passes:
            groups['pointSetLayer'].append(
                obj('passThroughBegin', *begin, extra='>') + '\n   <properties>\n'
                '    <property name="passThroughEndX" type="int" value="%d"/>\n'
                '    <property name="passThroughEndY" type="int" value="%d"/>\n'
                '    <property name="cloud" type="int" value="%d"/>\n   </properties>\n  </object>' %
                (end[1], end[0], cloud))
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
                 'width="9" height="9" tilewidth="70" tileheight="76" infinite="0" nextlayerid="6" '
                 'nextobjectid="%d">' % next_id, ' <properties>']
        for name, value in self.properties():
            lines.append('  <property name="%s" type="int" value="%d"/>' % (name, value))
        lines.append(' </properties>')
        for gid, (group, objects) in enumerate(groups.items(), start=1):
            if objects:
                lines += [' <objectgroup id="%d" name="%s">' % (gid, group)] + objects + [' </objectgroup>']
            else:
                lines.append(' <objectgroup id="%d" name="%s"/>' % (gid, group))
        lines.append('</map>')
        return '\n'.join(lines) + '\n'


def main():
    from chapters import LEVELS
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--levels', default='16-120')
    parser.add_argument('--overwrite', action='store_true')
    args = parser.parse_args()
    first, last = (int(x) for x in args.levels.split('-'))
    written = 0
    for number in range(first, last + 1):
        if number not in LEVELS:
            continue
        path = level_path(number)
        if os.path.exists(path) and not args.overwrite:
            continue
        with open(path, 'w', encoding='utf-8') as f:
            f.write(Draft(number, LEVELS[number]).build().tmx())
        written += 1
    print('drafts: %d level files written' % written)


if __name__ == '__main__':
    main()
