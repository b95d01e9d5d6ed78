"""Plays seeded games of one level in one headless program, one after another.

A batch is one program with the player record of that level (`record.py`); each game is
`level N seed S` (or `load PATH seed S`), then swaps chosen by a model until the level is
over, then the finale until the result shows. A game's result is a plain dict (see `play`).
Signs of a stuck board are listed in `stuck`: a still board with no swap, a board not
still after `idle`, swaps the board neither takes nor refuses, a program that hangs or dies.
"""
import os
import random
import re
import shutil
import tempfile

from levellib.board import Board
from levellib.driver import Driver, DriverError
from models import MODELS
from record import record_for, write_record

# The program's information lines (every log line goes to stderr); all others are error lines.
QUIET_LINES = re.compile(r'audio: playing through|GridObjectArray: level over with score|'
                         r'GridObjectArray: no colour avoids a line|jni:|\d+, \d+$')
# Result dialogs: once one shows, the score is final.
RESULT_DIALOGS = ('EndLayer', 'LoseLayer', 'WinLayer')


class Batch:
    """Options shared by every game of a batch."""

    def __init__(self, level_number, level, model, program=None, think=1.5, max_swaps=200, first_visit=False,
                 path=None):
        self.level_number = level_number  # the record's level; also the `level N` command unless path
        self.level = level                # levellib.level.Level
        self.model = model
        self.program = program
        self.think = think
        self.max_swaps = max_swaps
        self.first_visit = first_visit
        self.path = path


def play_batch(batch, seeds):
    """Plays one game per seed; returns the list of game results.

    Games share a program while they are won. A program that dies mid-game had played
    earlier games, so the game is played again in a fresh program, and the crash is kept
    with the script that replays it (`crash`)."""
    data_dir = tempfile.mkdtemp(prefix='level-lab-')
    results = []
    game = None
    try:
        write_record(data_dir, record_for(batch.level_number, batch.first_visit))
        for seed in seeds:
            if game is None:
                game = Driver(data_dir, program=batch.program, timeout=90)
            result = play(batch, game, seed)
            if result['stuck']:
                result['script'] = save_script(game, batch, seed)
            if result['dead'] and result['transcriptStart'] > 0:
                game.close()
                game = Driver(data_dir, program=batch.program, timeout=90)
                crash = result['script']
                result = play(batch, game, seed)
                result['crash'] = crash
                if result['stuck']:
                    result['script'] = save_script(game, batch, seed)
            results.append(result)
            # Replacing a board that shows the continue offer crashes the program (level 8,
            # seeds 1-4 in one program): until that is mended, a lost game ends its program.
            if result['dead'] or not result['won']:
                game.close()
                game = None
    finally:
        if game is not None:
            game.close()
        shutil.rmtree(data_dir, ignore_errors=True)
    for result in results:
        del result['transcriptStart']
    return results


def save_script(game, batch, seed):
    """Keeps the commands that led to a dead program, to replay with --script."""
    path = os.path.join(tempfile.gettempdir(), 'level-lab-%d-%s-seed%d.txt' % (batch.level_number, batch.model, seed))
    with open(path, 'w') as f:
        f.write('\n'.join(game.transcript) + '\n')
    return path


def play(batch, game, seed):
    level = batch.level
    result = {'level': batch.level_number, 'model': batch.model, 'seed': seed, 'turns': 0, 'stuck': [],
              'errors': [], 'dead': False, 'transcriptStart': len(game.transcript)}
    choose = MODELS[batch.model]
    rng = random.Random(seed * 7919 + batch.level_number)
    errors_before = len(game.errors)
    state = {}
    try:
        start = ('load %s' % batch.path) if batch.path else ('level %d' % batch.level_number)
        game.send('%s seed %d' % (start, seed), 'idle')
        state = game.state()
        if state.get('screen') != 'game':
            result['stuck'].append('no board on screen')
            return finish(result, level, state, game, errors_before)
        time_level = level.seconds > 0
        refused = set()
        while result['turns'] < batch.max_swaps and not over(state, time_level):
            if not state.get('still', True):
                result['stuck'].append('not still after idle (turn %d)' % result['turns'])
                break
            board = Board(state)
            swaps = [s for s in board.swaps() if (board.key(), s[:3]) not in refused]
            if not swaps:
                result['stuck'].append('no swap on a still board (turn %d)' % result['turns'])
                break
            swap = choose(board, swaps, rng)
            if time_level and batch.think > 0:
                game.send('wait %g' % batch.think)
            game.send('swap %d %d %s' % swap[:3], 'idle')
            after = game.state()
            if Board(after).key() == board.key() and after['score'] == state['score'] and not after['levelFinished']:
                overlay = after.get('guide') or after.get('teach')
                if overlay:
                    result['stuck'].append('%s step %s holds the board (turn %d)' % (
                        overlay.get('name', 'the lesson'), overlay.get('step'), result['turns']))
                    state = after
                    break
                # Neither taken nor refused with a change: remember it and try another.
                refused.add((board.key(), swap[:3]))
                if len(refused) > 20:
                    result['stuck'].append('swaps neither taken nor refused (turn %d)' % result['turns'])
                    state = after
                    break
            else:
                result['turns'] += 1
            state = after
        # Moves or seconds left when the level ended, before the finale spends them.
        result['movesLeft'] = state.get('movesLeft', 0)
        result['timeLeft'] = state.get('timeLeft', 0)
        # A goal level lost fires nothing and spends nothing: its score is final already.
        if state.get('levelFinished') and (level.mode == 0 or level.goal_met(state)):
            state = run_finale(game, state)
    except DriverError as error:
        result['stuck'].append('program: %s' % str(error).splitlines()[0])
        result['dead'] = True
    return finish(result, level, state, game, errors_before)


def over(state, time_level):
    if state.get('levelFinished') or 'cells' not in state:
        return True
    return state['timeLeft'] < 1 if time_level else state['movesLeft'] < 1


def run_finale(game, state):
    """Lets the finale fire the specials left and spend the moves left, until a result shows.

    The win screen has no board, so the last board seen holds the final score."""
    for _ in range(40):
        game.send('wait 1')
        final = game.state()
        if any(name in RESULT_DIALOGS for name in final.get('dialogs', [])) or final.get('screen') == 'win':
            break  # the result shows: the next game may replace the scene
        if 'cells' in final:
            final['jellyLeft'] = min(final['jellyLeft'], state['jellyLeft'])
            state = final
    return state


def finish(result, level, state, game, errors_before):
    score = state.get('score', 0)
    result['score'] = score
    result['goal'] = level.goal_met(state) if 'cells' in state else False
    rescore(result, level)
    result.setdefault('movesLeft', state.get('movesLeft', 0))
    result.setdefault('timeLeft', state.get('timeLeft', 0))
    result['errors'] = [line for line in game.errors[errors_before:] if not QUIET_LINES.match(line)]
    return result


def rescore(result, level):
    """Won and stars of a played game against the level's (possibly new) star targets."""
    result['won'] = result['goal'] and result['score'] >= level.targets[0]
    result['stars'] = level.stars(result['score']) if result['won'] else 0
    return result
