"""A level file as the board reads it: its rules (map properties), its objects, its goal.

    rules = Level.read(path)          # or Level.read_number(7)
    rules.mode, rules.moves, rules.seconds, rules.targets, rules.goal_met(state), rules.stars(score)
    write_properties(path, {'scoreTarget1': 9000})   # changes the values, keeps the file as it is
"""
import os
import re
import xml.etree.ElementTree as ET

from .driver import REPO

LEVEL_FOLDER = os.path.join(REPO, 'Resources', 'level')
LEVEL_COUNT = 120
TILE_WIDTH, TILE_HEIGHT, GRID = 70, 76, 9
GOAL_NAMES = {0: 'score', 1: 'jelly', 2: 'ingredients', 3: 'gourds'}


def level_path(number):
    return os.path.join(LEVEL_FOLDER, '%d.tmx' % number)


class Level:
    """The map properties (integers) and the named objects of one level file."""

    def __init__(self, path, properties, objects):
        self.path = path
        self.properties = properties
        # (name, row, column, properties) for each object of the five groups the board reads.
        self.objects = objects

    @staticmethod
    def read(path):
        root = ET.parse(path).getroot()
        properties = {}
        map_props = root.find('properties')
        for prop in (map_props if map_props is not None else []):
            try:
                properties[prop.get('name')] = int(prop.get('value'))
            except (TypeError, ValueError):
                pass
        objects = []
        for group in root.iter('objectgroup'):
            for obj in group.iter('object'):
                extra = {p.get('name'): p.get('value') for p in obj.iter('property')}
                column = int(float(obj.get('x', 0))) // TILE_WIDTH
                row = int(float(obj.get('y', 0))) // TILE_HEIGHT  # Tiled's y grows downwards
                objects.append((obj.get('name'), row, column, extra))
        return Level(path, properties, objects)

    @staticmethod
    def read_number(number):
        return Level.read(level_path(number))

    def get(self, name, default=0):
        return self.properties.get(name, default)

    @property
    def mode(self):
        return self.get('targetMode')

    @property
    def moves(self):
        return self.get('moveLimit')

    @property
    def seconds(self):
        return self.get('timeLimit') if self.moves <= 0 else 0

    @property
    def targets(self):
        return [self.get('scoreTarget%d' % i) for i in (1, 2, 3)]

    @property
    def ingredients_needed(self):
        value = self.get('ingredients')
        return sum((value // 10 ** k) % 10 for k in range(3))

    def count(self, name):
        return sum(1 for obj in self.objects if obj[0] == name)

    def goal_met(self, state):
        """Whether a board's `state` meets this level's goal (the score aside)."""
        if 'cells' not in state:
            return False
        if self.mode == 1:
            return state['jellyLeft'] <= 0
        if self.mode == 2:
            return state['ingredientsArrived'] >= self.ingredients_needed
        if self.mode == 3:
            return state['gourdCount'] >= self.get('calabash')
        return True

    def stars(self, score, targets=None):
        return sum(1 for t in (targets or self.targets) if score >= t)

    def limit_text(self):
        return '%d moves' % self.moves if self.moves > 0 else '%d s' % self.seconds


def write_properties(path, values):
    """Sets integer map properties in a level file, keeping every other byte as it was.

    A property the file lacks is added at the end of the map's properties."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    head_end = text.find('</properties>')
    if head_end < 0:
        raise ValueError('%s has no map properties' % path)
    head, tail = text[:head_end].rstrip(' '), text[head_end:]
    for name, value in values.items():
        pattern = re.compile(r'(<property name="%s" type="int" value=")(-?\d+)(")' % re.escape(name))
        if pattern.search(head):
            head = pattern.sub(lambda m: m.group(1) + str(int(value)) + m.group(3), head, count=1)
        else:
            head += '  <property name="%s" type="int" value="%d"/>\n' % (name, int(value))
    with open(path, 'w', encoding='utf-8') as f:
        f.write(head + ' ' + tail)
