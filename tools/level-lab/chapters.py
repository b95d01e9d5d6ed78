"""The road's chapters and the drafts of levels 16 to 120 (read by drafts.py and readme.py).

Each chapter of about 15 levels brings one new idea: its first level teaches it on an easy
board (band "intro"), the levels after it combine it with what came before, a harder level
comes every 7 or 8 levels (band "hard") and the chapter ends on one.
"""

CHAPTERS = [
    # (first level, last level, name, the new idea)
    (1, 15, 'The gate of Chang\'an', 'every goal and every blocker, one at a time'),
    (16, 30, 'The Five Elements Mountain', 'shaped boards: holes make create points inside the board'),
    (31, 45, 'The Gourd Hills', 'gourds among blockers; on level 44 every gourd starts on the board'),
    (46, 60, 'The Flaming Mountains', 'double jelly under locks and cream'),
    (61, 75, 'The River of Clouds', 'ingredients through pass-throughs with clouds'),
    (76, 90, 'The Spider Caves', 'chocolate that spreads, together with licorice'),
    (91, 105, 'The Kingdom of Women', 'countdown pieces on every kind of goal'),
    (106, 120, 'Thunderclap Monastery', 'everything together on the last road'),
]

# Levels 1 to 15 predate the drafts; what each brings, for the table of the README.
FIRST_LEVELS = {
    1: 'lines of three (lesson)', 2: 'striped pieces (lesson); holes', 3: 'wrapped pieces (lesson)',
    4: 'jelly; wrapped with striped (lesson)', 5: 'colour bombs (lesson); locks', 6: 'double jelly; the hammer',
    7: 'ingredients and exits; extra moves', 8: 'cream', 9: 'score in time; colour bomb item',
    10: 'gourds', 11: 'pass-throughs with clouds; striped item', 12: 'chocolate',
    13: 'licorice; wrapped item', 14: 'countdown pieces', 15: 'all of chapter 1 together',
}


def S(goal, shape, new='', **kw):
    kw.update(goal=goal, shape=shape, new=new)
    return kw


LEVELS = {
    # The Five Elements Mountain: shaped boards.
    16: S('score', 'donut', 'holes inside the board feed the cells below them', moves=25, band='intro'),
    17: S('jelly', 'cross', 'jelly on a cross', jelly='all'),
    18: S('score', 'hourglass', 'a narrow waist', moves=22),
    19: S('jelly', 'pillars', 'jelly under pillars, with locks', jelly='bottom', locks=4),
    20: S('score', 'diamond', 'score in time on a diamond', time=70),
    21: S('gourds', 'towers', 'gourds in two towers', gourds=10, gourdsAtStart=2, gourdsMax=3),
    22: S('jelly', 'vee', 'double jelly in a valley', jelly='all', jelly2='inner', band='hard'),
    23: S('score', 'bowl', 'locks in a bowl', moves=22, locks=6),
    24: S('ingredients', 'stairs', 'ingredients down the stairs', ingredients=3, onScreen=1, density=7, colours=4),
    25: S('jelly', 'castle', 'cream on the battlements', jelly='centre', cream=4),
    26: S('score', 'arch', 'licorice under an arch', moves=24, licorice=2, licoriceMax=3, licoriceSpawn=1),
    27: S('gourds', 'diamond', 'locked gourd hunting', gourds=12, gourdsMax=3, locks=4),
    28: S('score', 'cross', 'a timed cross', time=80),
    29: S('jelly', 'donut', 'double jelly in the corners', jelly='top', jelly2='corners'),
    30: S('ingredients', 'hourglass', 'peach and xiandan through the waist', ingredients=23, onScreen=2,
          density=6, band='hard'),
    # The Gourd Hills: gourds among blockers.
    31: S('gourds', 'full', 'gourds beside locks', gourds=8, gourdsAtStart=3, gourdsMax=3, locks=4, band='intro'),
    32: S('jelly', 'square', 'locked jelly', jelly='all', locks=8),
    33: S('gourds', 'wide', 'gourds and cream', gourds=12, gourdsMax=3, cream=4),
    34: S('score', 'towers', 'locks and cream in the towers', moves=24, locks=6, cream=2),
    35: S('gourds', 'castle', 'gourds with licorice', gourds=14, gourdsMax=4, licorice=2, licoriceMax=3,
          licoriceSpawn=1),
    36: S('jelly', 'diamond', 'cream in the jelly', jelly='centre', cream=4),
    37: S('gourds', 'hourglass', 'many gourds through the waist', gourds=16, gourdsMax=3, locks=4, colours=6,
          band='hard'),
    38: S('score', 'full', 'locks against the clock', time=70, locks=6),
    39: S('ingredients', 'full', 'ingredients past locks', ingredients=13, onScreen=1, density=7, locks=4,
          locksAt='top', colours=4),
    40: S('gourds', 'bowl', 'gourds in a bowl of cream', gourds=12, gourdsMax=3, cream=4),
    41: S('jelly', 'pillars', 'a band of double jelly', jelly='bottom', jelly2='band'),
    42: S('score', 'donut', 'licorice in the ring', moves=24, licorice=2, licoriceMax=4, licoriceSpawn=1),
    43: S('gourds', 'arch', 'gourds and chocolate', gourds=14, gourdsMax=3, chocolate=2),
    44: S('gourds', 'full', 'every gourd starts on the board; the refill makes none', gourds=10, gourdsMax=12,
          gourdsPlaced=12, gourdsAt='all', locks=6),
    45: S('gourds', 'vee', 'gourds, cream and locks', gourds=18, gourdsMax=3, locks=6, cream=4, band='hard'),
    # The Flaming Mountains: double jelly under blockers.
    46: S('jelly', 'full', 'double jelly needs two crushes', jelly='centre', jelly2='inner', band='intro'),
    47: S('jelly', 'square', 'double jelly under locks', jelly2='all', locks=6),
    48: S('score', 'cross', 'a locked cross', moves=24, locks=8),
    49: S('jelly', 'diamond', 'double jelly on the diagonals, with cream', jelly='all', jelly2='diag', cream=4),
    50: S('gourds', 'full', 'gourds under locks', gourds=12, gourdsMax=3, locks=8),
    51: S('jelly', 'donut', 'a ring of double jelly', jelly='bottom', jelly2='ring', locks=6),
    52: S('jelly', 'hourglass', 'double jelly in the waist, with cream', jelly='bottom', jelly2='band', cream=4,
          band='hard'),
    53: S('score', 'wide', 'a wide board against the clock', time=70),
    54: S('ingredients', 'full', 'ingredients under locks', ingredients=23, onScreen=2, density=7, locks=6,
          locksAt='top', colours=4),
    55: S('jelly', 'towers', 'double jelly at the bottom, cream and locks', jelly='top', jelly2='low', cream=4,
          locks=4),
    56: S('score', 'pillars', 'cream between pillars', moves=24, cream=6),
    57: S('jelly', 'castle', 'a chequer of double jelly', jelly='checker', jelly2='inner'),
    58: S('gourds', 'stairs', 'gourds on the stairs, with cream', gourds=14, gourdsMax=3, cream=4),
    59: S('jelly', 'bowl', 'double jelly in a locked bowl', jelly2='bottom', locks=8),
    60: S('jelly', 'vee', 'double jelly, cream and locks', jelly2='all', cream=6, locks=4, band='hard'),
    # The River of Clouds: ingredients through pass-throughs.
    61: S('ingredients', 'clouds', 'ingredients pass through the clouds', ingredients=3, onScreen=1, density=7,
          colours=4, band='intro'),
    62: S('ingredients', 'clouds2', 'a narrower river', ingredients=13, onScreen=1, density=7, colours=4),
    63: S('score', 'clouds', 'scoring across the clouds', moves=24),
    64: S('ingredients', 'sky', 'towers over the river', ingredients=23, onScreen=2, density=6, colours=4),
    65: S('jelly', 'clouds', 'jelly on both banks', jelly='all'),
    66: S('ingredients', 'clouds', 'locks upstream', ingredients=33, onScreen=2, density=6, locks=4, locksAt='top',
          colours=4),
    67: S('ingredients', 'clouds2', 'five ingredients, five colours', ingredients=23, onScreen=2, density=4,
          band='hard'),
    68: S('score', 'sky', 'the river against the clock', time=70),
    69: S('gourds', 'clouds', 'gourds across the river', gourds=12, gourdsMax=3),
    70: S('ingredients', 'hourglass', 'six ingredients through the waist', ingredients=33, onScreen=2,
          density=6, colours=4),
    71: S('jelly', 'sky', 'double jelly downstream', jelly='top', jelly2='low'),
    72: S('ingredients', 'clouds', 'locks downstream', ingredients=33, onScreen=2, density=6, locks=4,
          locksAt='low', colours=4),
    73: S('score', 'clouds2', 'licorice in the river', moves=24, licorice=2, licoriceMax=3, licoriceSpawn=1),
    74: S('ingredients', 'stairs', 'seven ingredients down the stairs', ingredients=34, onScreen=2, density=6,
          colours=4),
    75: S('ingredients', 'sky', 'six ingredients from the towers', ingredients=33, onScreen=2, density=4,
          band='hard'),
    # The Spider Caves: chocolate and licorice.
    76: S('score', 'full', 'chocolate spreads when no crush touches it', moves=25, chocolate=4, band='intro'),
    77: S('jelly', 'full', 'jelly beside chocolate', jelly='top', chocolate=4),
    78: S('score', 'square', 'much licorice', moves=24, licorice=4, licoriceMax=5, licoriceSpawn=2),
    79: S('jelly', 'diamond', 'chocolate around the jelly', jelly='centre', chocolate=6, chocolateAt='bottom'),
    80: S('gourds', 'full', 'gourds beside chocolate', gourds=12, gourdsMax=3, chocolate=4),
    81: S('score', 'wide', 'chocolate against the clock', time=70, chocolate=4),
    82: S('jelly', 'cross', 'licorice on the jelly', jelly='all', licorice=4, licoriceMax=4, licoriceSpawn=1),
    83: S('jelly', 'donut', 'chocolate and licorice in the ring', jelly='top', chocolate=6, licorice=2,
          licoriceMax=3, licoriceSpawn=1, band='hard'),
    84: S('ingredients', 'full', 'ingredients past licorice', ingredients=23, onScreen=2, density=7,
          licoriceMax=3, licoriceSpawn=1, colours=4),
    85: S('score', 'towers', 'chocolate under the towers', moves=24, chocolate=6),
    86: S('jelly', 'pillars', 'double jelly above chocolate', jelly='top', jelly2='inner', chocolate=2),
    87: S('gourds', 'bowl', 'gourds in licorice', gourds=14, gourdsMax=3, licorice=4, licoriceMax=4,
          licoriceSpawn=1),
    88: S('jelly', 'hourglass', 'chocolate in the waist', jelly='centre', chocolate=2, chocolateAt='bottom'),
    89: S('score', 'castle', 'a castle of chocolate', moves=24, chocolate=8, chocolateAt='bottom', licoriceMax=3,
          licoriceSpawn=1),
    90: S('jelly', 'vee', 'double jelly, chocolate and licorice', jelly='top', jelly2='inner', chocolate=6,
          chocolateAt='bottom', licorice=2, licoriceMax=3, licoriceSpawn=1, band='hard'),
    # The Kingdom of Women: countdown pieces.
    91: S('score', 'full', 'countdown pieces with score', moves=25, pepperMax=1, pepperTurns=15, band='intro'),
    92: S('jelly', 'full', 'countdown pieces on jelly', jelly='all', pepperMax=1, pepperTurns=12),
    93: S('score', 'diamond', 'two countdown pieces from the start', moves=24, pepper=2, pepperMax=2,
          pepperTurns=12),
    94: S('ingredients', 'full', 'countdown pieces with ingredients', ingredients=13, onScreen=1, density=7,
          pepperMax=1, pepperTurns=12, colours=4),
    95: S('gourds', 'square', 'countdown pieces with gourds', gourds=12, gourdsMax=3, pepperMax=1, pepperTurns=12),
    96: S('score', 'full', 'a minute on a full board', time=60),
    97: S('jelly', 'cross', 'a new countdown piece every six moves', jelly='all', jelly2='inner', pepperSpawn=6,
          pepperTurns=10, band='hard'),
    98: S('score', 'donut', 'countdown pieces every five moves, with locks', moves=24, pepperSpawn=5,
          pepperTurns=10, locks=4),
    99: S('jelly', 'pillars', 'countdown pieces and cream', jelly='bottom', pepperMax=1, pepperTurns=18, cream=4),
    100: S('ingredients', 'clouds', 'countdown pieces across the river', ingredients=23, onScreen=2, density=6,
           pepperMax=1, pepperTurns=14, colours=4),
    101: S('gourds', 'towers', 'countdown pieces, gourds and locks', gourds=14, gourdsMax=3, pepperMax=1,
           pepperTurns=10, locks=4),
    102: S('jelly', 'bowl', 'countdown pieces on double jelly', jelly='all', jelly2='low', pepperMax=1, pepperTurns=15),
    103: S('score', 'hourglass', 'countdown pieces and chocolate', moves=24, pepperMax=2, pepperTurns=10,
           chocolate=2),
    104: S('jelly', 'stairs', 'countdown pieces and licorice', jelly='all', pepperSpawn=6, pepperTurns=12,
           licoriceMax=3, licoriceSpawn=1),
    105: S('jelly', 'diamond', 'double jelly, locks and countdown pieces', jelly='all', jelly2='inner', pepperMax=1,
           pepperTurns=16, locks=6, band='hard'),
    # Thunderclap Monastery: everything together.
    106: S('score', 'full', 'a gentle mix of blockers', moves=25, locks=4, cream=2, licoriceMax=2, licoriceSpawn=1,
           band='intro'),
    107: S('jelly', 'square', 'double jelly, cream and chocolate', jelly='all', jelly2='centre', cream=4,
           chocolate=2),
    108: S('ingredients', 'clouds', 'ingredients, clouds and licorice', ingredients=33, onScreen=2, density=6,
           licoriceMax=3, licoriceSpawn=1, colours=4),
    109: S('gourds', 'cross', 'gourds, chocolate and locks', gourds=14, gourdsMax=3, chocolate=2, locks=4),
    110: S('score', 'donut', 'locks against the clock', time=70, locks=4),
    111: S('jelly', 'hourglass', 'double jelly, locks and countdown pieces', jelly='centre', jelly2='inner', locks=4,
           pepperMax=1, pepperTurns=20),
    112: S('ingredients', 'sky', 'ingredients, towers and countdown pieces', ingredients=34, onScreen=2, density=6,
           pepperMax=1, pepperTurns=14, colours=4),
    113: S('gourds', 'vee', 'gourds, cream and licorice', gourds=18, gourdsMax=3, cream=4, licorice=2,
           licoriceMax=3, licoriceSpawn=1, band='hard'),
    114: S('jelly', 'castle', 'double jelly, chocolate and licorice', jelly='top', jelly2='centre', chocolate=4,
           chocolateAt='bottom', licoriceMax=3, licoriceSpawn=1),
    115: S('score', 'arch', 'countdown pieces, chocolate and locks', moves=24, pepperMax=1, pepperTurns=12,
           chocolate=2, locks=4),
    116: S('ingredients', 'clouds2', 'eight ingredients past locks', ingredients=44, onScreen=2, density=4, locks=4,
           locksAt='top', colours=4),
    117: S('jelly', 'pillars', 'double jelly, cream, chocolate and countdown pieces', jelly='bottom', jelly2='low',
           cream=4, chocolate=2, pepperMax=1, pepperTurns=16),
    118: S('gourds', 'diamond', 'gourds, chocolate and countdown pieces', gourds=16, gourdsMax=3, chocolate=4,
           pepperMax=1, pepperTurns=12),
    119: S('jelly', 'towers', 'double jelly, locks, licorice and chocolate', jelly='all', jelly2='low', locks=6,
           licorice=4, licoriceMax=4, licoriceSpawn=1, chocolate=2),
    120: S('jelly', 'full', 'the last level: every blocker at once', jelly2='all', cream=6, chocolate=4, locks=6,
           pepperMax=1, pepperTurns=12, band='hard'),
}


def chapter_of(level):
    for first, last, name, idea in CHAPTERS:
        if first <= level <= last:
            return first, last, name, idea
    return None


def band_of(level):
    if level <= 10:
        return 'tutorial'
    if level <= 15:
        return 'hard' if level == 15 else 'normal'
    return LEVELS[level].get('band', 'normal')
