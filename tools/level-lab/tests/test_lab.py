"""The level lab's own tests: the player record it builds, the swaps it sees, its rules for
star targets, move limits and bands, and games on fixture levels whose outcome is known.

    python3 -m unittest discover -s tools/level-lab/tests

The games need a built program (build/release, build/werror, build/sanitize or
$TUMBLEPLUM_BIN); without one they are skipped.
"""
import importlib.machinery
import importlib.util
import os
import sys
import unittest

LAB = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPO = os.path.dirname(os.path.dirname(LAB))
sys.dont_write_bytecode = True
sys.path[:0] = [LAB, os.path.dirname(LAB)]

from game import Batch, play_batch  # noqa: E402
from levellib.board import Board  # noqa: E402
from levellib.driver import DriverError, find_program  # noqa: E402
from levellib.level import Level  # noqa: E402
from record import record_for  # noqa: E402
import stars  # noqa: E402

FIXTURES = os.path.join(REPO, 'tests', 'fixtures', 'levels')


def load_entry():
    """The lab's command module (a script without .py)."""
    loader = importlib.machinery.SourceFileLoader('level_lab', os.path.join(LAB, 'level-lab'))
    found = importlib.util.spec_from_loader('level_lab', loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


def program_or_none():
    try:
        return find_program()
    except DriverError:
        return None


class RecordTest(unittest.TestCase):
    """A player who has just reached a level has won every level before it once."""

    # Level reached -> item slots open (each with 3 charges): the first wins of levels 5,
    # 6, 8, 10 and 12 open the hammer (3), extra moves (4) and the pre-level items 0, 1, 2.
    SLOTS = [(1, set()), (5, set()), (6, {3}), (7, {3, 4}), (8, {3, 4}), (9, {0, 3, 4}), (10, {0, 3, 4}),
             (11, {0, 1, 3, 4}), (12, {0, 1, 3, 4}), (13, {0, 1, 2, 3, 4}), (120, {0, 1, 2, 3, 4})]

    def test_slots_and_charges_follow_the_rewards_of_the_levels_won(self):
        for level, open_slots in self.SLOTS:
            keys = record_for(level)
            for slot in range(5):
                with self.subTest(level=level, slot=slot):
                    self.assertEqual(keys['hhut%d' % slot], 1 if slot in open_slots else 0)
                    self.assertEqual(keys['hc%d' % slot], 3 if slot in open_slots else 0)

    def test_levels_up_to_the_one_reached_are_open(self):
        keys = record_for(7)
        self.assertEqual([keys.get('lut%d' % i, 0) for i in range(9)], [1] * 7 + [0, 0])
        self.assertEqual(keys['lpl'], 7)

    # (level, first visit, guide steps done, guide steps not done)
    GUIDES = [
        (6, False, {1301, 1302, 1303}, {1401, 1001}),
        (6, True, set(), {1301, 1302, 1303, 1401}),
        (7, False, {1301, 1302, 1303, 1401}, {1001, 1101}),
        (7, True, {1301, 1302, 1303}, {1401}),
        (10, False, {1001, 1002, 1003, 1401}, {1101, 1201}),
        (14, True, {1101, 1102, 1201, 1202}, set()),
    ]

    def test_unlock_guides_of_the_levels_played_are_done(self):
        for level, first, done, undone in self.GUIDES:
            keys = record_for(level, first)
            with self.subTest(level=level, first_visit=first):
                self.assertEqual({s for s in done if keys['lead%d' % s] == 1}, done)
                self.assertEqual({s for s in undone if keys['lead%d' % s] == 0}, undone)

    def test_lessons_of_the_levels_played_are_done(self):
        # Group g is taught on level g for g <= 5; level 6's hammer lesson is groups 7 and 8.
        keys = record_for(3, first_visit=True)
        self.assertEqual([keys['lpt%d' % g] for g in (1, 2, 3, 4, 5, 7, 8)], [1, 1, 0, 0, 0, 0, 0])
        keys = record_for(3)
        self.assertEqual([keys['lpt%d' % g] for g in (1, 2, 3, 4)], [1, 1, 1, 0])
        keys = record_for(7, first_visit=True)
        self.assertEqual([keys['lpt%d' % g] for g in (5, 7, 8)], [1, 1, 1])


def cell(code, **extra):
    out = {'grid': True, 'code': code, 'jelly': 0, 'lock': False, 'cream': False, 'chocolate': False,
           'pendingBomb': 0, 'countdown': None}
    out.update(extra)
    return out


def board_of(rows):
    """A state of 9 rows of codes (None: a hole)."""
    cells = []
    for row in rows:
        for code in row:
            cells.append(cell(code) if code is not None else dict(cell(None), grid=False))
    return Board({'cells': cells, 'targetMode': 0})


class SwapTest(unittest.TestCase):
    def rows(self, overrides):
        # Only the cells of a case hold pieces; the rest are holes.
        grid = [[None] * 9 for _ in range(9)]
        for (r, c), code in overrides.items():
            grid[r][c] = code
        return grid

    def test_the_board_takes_lines_and_special_swaps_and_no_others(self):
        # (cells set, swaps expected as (row, column, direction, made))
        cases = [
            ({(0, 0): 1, (0, 1): 1, (1, 2): 1, (0, 2): 501}, {(0, 2, 'down', None)}),
            ({(0, 0): 1, (0, 1): 1, (0, 3): 1, (1, 2): 1, (0, 2): 501},
             {(0, 2, 'down', 'stripe'), (0, 2, 'right', None)}),
            ({(4, 4): 999, (4, 5): 501}, {(4, 4, 'right', None)}),
            ({(4, 4): 2, (4, 5): 504}, {(4, 4, 'right', None)}),
            ({(4, 4): 1, (4, 5): 1}, set()),  # one colour, both plain: refused
        ]
        for overrides, expected in cases:
            with self.subTest(cells=overrides):
                board = board_of(self.rows(overrides))
                got = {(s.row, s.column, s.direction, s.made) for s in board.swaps()}
                self.assertEqual(got, expected)

    def test_a_locked_piece_does_not_move(self):
        rows = self.rows({(0, 0): 1, (0, 1): 1, (1, 2): 1, (0, 2): 501})
        board = board_of(rows)
        board.cells[1 * 9 + 2]['lock'] = True
        self.assertEqual(board.swaps(), [])


class RulesTest(unittest.TestCase):
    def test_star_targets_of_a_score_level_put_the_wins_at_the_aim(self):
        level = Level('x.tmx', {'targetMode': 0, 'moveLimit': 20}, [])
        games = [{'score': 1000 + 100 * i, 'goal': True} for i in range(200)]
        for aim in (0.98, 0.85, 0.65, 0.28):
            with self.subTest(aim=aim):
                t1, t2, t3 = stars.star_targets(level, games, aim)
                self.assertLess(t1, t2)
                self.assertLess(t2, t3)
                won = sum(1 for g in games if g['score'] >= t1) / len(games)
                self.assertAlmostEqual(won, aim, delta=0.02)
                three = sum(1 for g in games if g['score'] >= t3) / len(games)
                self.assertGreaterEqual(three, 0.11)
                self.assertLessEqual(three, 0.31)

    def test_a_lesson_is_won_by_a_novice_too(self):
        level = Level('x.tmx', {'targetMode': 0, 'moveLimit': 20}, [])
        greedy = [{'score': 10000 + 100 * i, 'goal': True} for i in range(100)]
        novices = [{'score': 2000 + 50 * i, 'goal': True} for i in range(100)]
        t1, _, _ = stars.star_targets(level, greedy, 0.98)
        self.assertGreaterEqual(t1, 10000)
        t1, t2, t3 = stars.star_targets(level, greedy, 0.98, novices)
        self.assertLessEqual(t1, 2100)
        self.assertLess(t1, t2)
        self.assertLess(t2, t3)

    def test_meeting_a_goal_earns_the_first_star(self):
        level = Level('x.tmx', {'targetMode': 3, 'calabash': 12}, [])
        games = [{'score': 30000 + 500 * i, 'goal': i % 3 != 0} for i in range(90)]
        t1, _, _ = stars.star_targets(level, games, 0.65)
        self.assertLessEqual(t1, 12 * 1000)
        self.assertIsNone(stars.star_targets(level, [{'score': 5, 'goal': False}], 0.65))

    def test_a_move_limit_lets_the_aim_of_games_meet_the_goal(self):
        needed = list(range(10, 30)) + [None] * 5  # 25 games, 5 never met the goal
        self.assertEqual(stars.move_limit(needed, 0.4), 19 - 3)
        self.assertIsNone(stars.move_limit(needed, 0.9))  # 80 % is the most it can reach

    def test_a_sample_fails_its_band_only_beyond_chance(self):
        lab = load_entry()
        cases = [('tutorial', 6, 0, True), ('tutorial', 6, 5, False), ('hard', 6, 6, True),
                 ('hard', 6, 4, False), ('normal', 6, 3, False), ('normal', 6, 0, False), ('normal', 20, 0, True)]
        for band, n, k, fails in cases:
            with self.subTest(band=band, games=n, won=k):
                self.assertEqual(bool(lab.band_check({'band': band, 'games': n, 'won': k / n})), fails)


class BandsTest(unittest.TestCase):
    """The README's bands draw the road's sawtooth: lessons, then chapters that open easy,
    a harder level every 5 to 8 levels, each chapter ending on one."""

    def test_every_level_has_a_band_that_fits_the_road(self):
        from bands import read_bands
        from chapters import CHAPTERS
        bands = read_bands()
        self.assertEqual(sorted(bands), list(range(1, 121)))
        self.assertEqual({bands[n] for n in range(1, 11)}, {'tutorial'})
        for first, last, name, _ in CHAPTERS[1:]:
            with self.subTest(chapter=name):
                self.assertEqual(bands[first], 'intro')
                self.assertEqual(bands[last], 'hard')
        hard = [n for n in range(11, 121) if bands[n] == 'hard']
        self.assertLessEqual(hard[0] - 10, 8)
        for before, after in zip(hard, hard[1:]):
            with self.subTest(hard=after):
                self.assertGreaterEqual(after - before, 5)
                self.assertLessEqual(after - before, 8)


@unittest.skipIf(program_or_none() is None, 'no tumbleplum program built')
class GamesTest(unittest.TestCase):
    """Whole games through the program, on levels whose outcome is known."""

    def play(self, path, model, number=20, games=3):
        # A level of the map is started by its number, as the map starts it (its guides too).
        batch = Batch(number, Level.read(path or os.path.join(REPO, 'Resources', 'level', '%d.tmx' % number)),
                      model, path=path)
        return play_batch(batch, range(1, games + 1))

    def test_fixture_levels_are_always_won_and_never_won(self):
        for name, won in (('always-won.tmx', True), ('never-won.tmx', False)):
            for model in ('greedy', 'random'):
                with self.subTest(level=name, model=model):
                    games = self.play(os.path.join(FIXTURES, name), model)
                    self.assertEqual([g['won'] for g in games], [won] * 3)
                    self.assertTrue(all(g['turns'] == 5 and not g['stuck'] for g in games), games)

    def test_the_item_levels_play_with_their_record(self):
        # With no slot open the hammer guide of level 6 pointed at a locked slot and held every swap.
        for number in (6, 7):
            with self.subTest(level=number):
                games = self.play(None, 'greedy', number, 2)
                self.assertTrue(all(g['turns'] > 0 and not g['stuck'] for g in games), games)


if __name__ == '__main__':
    unittest.main()
