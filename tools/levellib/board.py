"""The board as a `state` line shows it, and the swaps a player can make on it.

A swap is `Swap(row, column, direction, ...)`; `Board.swaps()` lists every one the board
takes: those that make a line of three, and those the board takes without a line (two
specials, a colour bomb with any piece). Each swap knows which cells its lines crush and
which special it leaves, so a player model can weigh it.
"""
from collections import namedtuple

GRID = 9
COLOR_BOMB = 999
LAST_COLOURED = 998
LICORICE = 3998
DIRECTIONS = {'left': (0, -1), 'right': (0, 1), 'up': (-1, 0), 'down': (1, 0)}
KIND_PLAIN, KIND_ROW, KIND_COLUMN, KIND_WRAPPED, KIND_GOURD = 1, 2, 3, 4, 5

# made: None, 'stripe', 'wrapped' or 'bomb' (the best special its lines leave);
# combo: None, or the two codes of a special combination / colour-bomb swap.
Swap = namedtuple('Swap', 'row column direction crushed made combo')


def kind_of(code):
    if code is None:
        return 0
    if code == COLOR_BOMB:
        return 99
    return code % 100 if code <= LAST_COLOURED else 0


def colour_of(code):
    return code // 100 if code is not None and code <= LAST_COLOURED else None


def is_special(code):
    return kind_of(code) in (KIND_ROW, KIND_COLUMN, KIND_WRAPPED, 99)


def is_ingredient(code):
    return code is not None and 1000 <= code < 2998


def same_colour(a, b):
    """Every kind of one colour (gourds too) matches it; bombs, ingredients and licorice never match."""
    ca, cb = colour_of(a), colour_of(b)
    return ca is not None and ca == cb


class Board:
    def __init__(self, state):
        self.state = state
        self.cells = state['cells']
        self.mode = state.get('targetMode', 0)

    def cell(self, r, c):
        return self.cells[r * GRID + c]

    def code(self, r, c):
        return self.cell(r, c)['code']

    def movable(self, r, c):
        if not (0 <= r < GRID and 0 <= c < GRID):
            return False
        cell = self.cell(r, c)
        return (cell['grid'] and cell['code'] is not None and not cell['lock'] and not cell['cream']
                and not cell['chocolate'])

    @staticmethod
    def _runs(codes, r, c):
        """The horizontal and vertical runs of one colour through (r, c), as cell lists."""
        runs = []
        for dr, dc in ((0, 1), (1, 0)):
            run = [(r, c)]
            for sign in (1, -1):
                rr, cc = r + sign * dr, c + sign * dc
                while 0 <= rr < GRID and 0 <= cc < GRID and same_colour(codes[rr][cc], codes[r][c]):
                    run.append((rr, cc))
                    rr, cc = rr + sign * dr, cc + sign * dc
            runs.append(run)
        return runs

    @staticmethod
    def _made(runs):
        across, down = (len(run) for run in runs)
        if across >= 5 or down >= 5:
            return 'bomb'
        if across >= 3 and down >= 3:
            return 'wrapped'
        if across >= 4 or down >= 4:
            return 'stripe'
        return None

    def swaps(self):
        codes = [[self.code(r, c) for c in range(GRID)] for r in range(GRID)]
        rank = {None: 0, 'stripe': 1, 'wrapped': 2, 'bomb': 3}
        result = []
        for r in range(GRID):
            for c in range(GRID):
                if not self.movable(r, c):
                    continue
                for name in ('right', 'down'):
                    dr, dc = DIRECTIONS[name]
                    r2, c2 = r + dr, c + dc
                    if not self.movable(r2, c2):
                        continue
                    a, b = codes[r][c], codes[r2][c2]
                    if same_colour(a, b) and (kind_of(a) <= KIND_PLAIN or kind_of(b) <= KIND_PLAIN):
                        continue  # refused: one colour, and one of them plain
                    combo = None
                    if (is_special(a) and is_special(b)) or (COLOR_BOMB in (a, b) and
                                                           (colour_of(a) is not None or colour_of(b) is not None)):
                        combo = (a, b)
                    codes[r][c], codes[r2][c2] = b, a
                    crushed, made = set(), None
                    for rr, cc in ((r, c), (r2, c2)):
                        if colour_of(codes[rr][cc]) is None:
                            continue
                        runs = [run for run in self._runs(codes, rr, cc)]
                        for run in runs:
                            if len(run) >= 3:
                                crushed.update(run)
                        here = self._made(runs)
                        if rank[here] > rank[made]:
                            made = here
                    codes[r][c], codes[r2][c2] = a, b
                    if crushed or combo:
                        result.append(Swap(r, c, name, frozenset(crushed), made, combo))
        return result

    def key(self):
        """What a swap can change, to tell a refused swap from a taken one."""
        return tuple((cell['code'], cell['lock'], cell['cream'], cell['chocolate'], cell['jelly'])
                     for cell in self.cells)
