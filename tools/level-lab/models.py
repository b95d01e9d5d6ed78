"""Player models: given a still board, choose one of the swaps it takes.

- `random`: any swap the board takes, all alike.
- `greedy`: the swap worth most now: specials made or set off first, then the level's
  goal (jelly, gourds, ingredients brought down, blockers next to the crush, countdown
  pieces about to run out), then the number of pieces; ties are broken at random.
"""
from levellib.board import COLOR_BOMB, KIND_GOURD, LICORICE, is_ingredient, is_special, kind_of

MADE_WORTH = {None: 0, 'stripe': 30, 'wrapped': 40, 'bomb': 70}


def combo_worth(a, b):
    if a == COLOR_BOMB and b == COLOR_BOMB:
        return 220
    if COLOR_BOMB in (a, b):
        other = b if a == COLOR_BOMB else a
        return 160 if is_special(other) else 55
    kinds = {kind_of(a), kind_of(b)}
    if kinds == {4}:
        return 90
    if 4 in kinds:
        return 110
    return 75  # two striped pieces


def random_choice(board, swaps, rng):
    return rng.choice(swaps)


def greedy_worth(board, swap):
    value = MADE_WORTH[swap.made]
    if swap.combo:
        value += combo_worth(*swap.combo)
    for r, c in swap.crushed:
        cell = board.cell(r, c)
        code = cell['code']
        value += 10 + r * 0.3
        if is_special(code):
            value += 15  # a special in the line goes off as well
        if board.mode == 1:
            value += 12 * cell['jelly']
        if board.mode == 3 and kind_of(code) == KIND_GOURD:
            value += 25
        if board.mode == 2:
            # A crush under an ingredient brings it down a row.
            value += 25 * sum(1 for above in range(r) if is_ingredient(board.code(above, c)))
        if cell.get('countdown') is not None:
            # A countdown piece at 0 ends the level: the last few moves come first.
            value += 8 + (80 if cell['countdown'] <= 3 else max(0, 12 - 2 * cell['countdown']))
        if cell['lock']:
            value += 4
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            rr, cc = r + dr, c + dc
            if 0 <= rr < 9 and 0 <= cc < 9:
                near = board.cell(rr, cc)
                if near['cream'] or near['chocolate'] or near['code'] == LICORICE:
                    value += 6
    if board.mode == 2 and swap.direction == 'down' and is_ingredient(board.code(swap.row, swap.column)):
        value += 40
    return value


def greedy_choice(board, swaps, rng):
    worths = [greedy_worth(board, s) for s in swaps]
    best = max(worths)
    return rng.choice([s for s, w in zip(swaps, worths) if w >= best - 1e-9])


MODELS = {'random': random_choice, 'greedy': greedy_choice}
