"""Runs many seeded games of many levels on several cores, with a progress line.

The games of one level and model are cut into batches (one program each); batches run
in a pool of `jobs` worker processes. Seeds are `seed`, `seed + 1`, ... for every level
and model, so two runs with the same options play the same games.
"""
import multiprocessing
import os
import sys
import time

from game import Batch, play_batch

BATCH_GAMES = int(os.environ.get("LEVEL_LAB_BATCH", "25"))


def _run(task):
    batch, seeds = task
    return batch.level_number, batch.model, play_batch(batch, seeds)


def plan(batches, games, seed):
    """(batch, seeds) tasks, the longest levels first so the pool ends evenly."""
    tasks = []
    for batch in batches:
        seeds = list(range(seed, seed + games))
        for start in range(0, games, BATCH_GAMES):
            tasks.append((batch, seeds[start:start + BATCH_GAMES]))
    tasks.sort(key=lambda t: -(t[0].level.moves or t[0].level.seconds / 2))
    return tasks


class Progress:
    """One line on stderr, rewritten in place: games done, games per second, time left."""

    def __init__(self, total, stream=sys.stderr):
        self.total, self.done, self.stream = total, 0, stream
        self.started = self.shown = time.monotonic()
        self.live = stream.isatty()
        # A terminal gets the line rewritten twice a second; a log file a line every 30 s.
        self.every = 0.5 if self.live else 30

    def add(self, games, note=''):
        self.done += games
        now = time.monotonic()
        if now - self.shown < self.every and self.done < self.total:
            return
        self.shown = now
        rate = self.done / max(now - self.started, 1e-6)
        left = (self.total - self.done) / rate if rate > 0 else 0
        line = '%d/%d games  %.1f games/s  %s left  %s' % (self.done, self.total, rate, clock(left), note)
        if self.live:
            self.stream.write('\r' + line.ljust(78)[:120])
        else:
            self.stream.write(line + '\n')
        self.stream.flush()

    def end(self):
        if self.live:
            self.stream.write('\n')


def clock(seconds):
    seconds = int(seconds)
    return '%d:%02d:%02d' % (seconds // 3600, seconds // 60 % 60, seconds % 60) if seconds >= 3600 else \
        '%d:%02d' % (seconds // 60, seconds % 60)


def run(batches, games, jobs, seed=1, progress=True):
    """Plays `games` games of every batch; returns {(level, model): [game results]} and the speed."""
    tasks = plan(batches, games, seed)
    started = time.monotonic()
    results = {}
    meter = Progress(len(batches) * games) if progress else None
    jobs = max(1, min(jobs, len(tasks)))
    if jobs == 1:
        outputs = map(_run, tasks)
        pool = None
    else:
        pool = multiprocessing.Pool(jobs)
        outputs = pool.imap_unordered(_run, tasks)
    try:
        for level, model, played in outputs:
            results.setdefault((level, model), []).extend(played)
            if meter:
                meter.add(len(played), 'level %d %s' % (level, model))
    finally:
        if pool:
            pool.close()
            pool.join()
    for played in results.values():
        played.sort(key=lambda g: g['seed'])
    if meter:
        meter.end()
    elapsed = time.monotonic() - started
    return results, elapsed, len(batches) * games / max(elapsed, 1e-6)


def default_jobs():
    return max(1, min(8, (os.cpu_count() or 2)))
