"""The player record of someone who has just reached a level, as the game's store keeps it.

A player at level L has won levels 1 .. L-1 once each, in order: every level up to L is
open, each won level's reward has opened its item slot with three charges, and the lessons
(teach overlays) and unlock guides of the levels before L are done. The lessons and guides
of L itself are done too unless `first_visit` is asked for: a level is measured as it plays
on every visit after the first, without an overlay that holds the board.
"""
import os
import sqlite3

# The first win of these levels opens the slot of an item index and gives it three charges.
REWARDS = {5: 3, 6: 4, 8: 0, 10: 1, 12: 2}
REWARD_CHARGES = 3
# Lesson groups (teach overlays) by the level that teaches them; group 6 is never started
# and groups 7 and 8 are the hammer lesson of level 6.
LESSON_GROUPS = {1: (1,), 2: (2,), 3: (3,), 4: (4,), 5: (5,), 6: (7, 8)}
# Unlock guides by the level that starts them: their step numbers, all done when finished.
GUIDES = {6: (1301, 1302, 1303), 7: (1401,), 9: (1001, 1002, 1003), 11: (1101, 1102), 13: (1201, 1202)}
SLOTS = 5


def record_for(level, first_visit=False):
    """The store's keys and values of a player who has just reached `level`."""
    done_below = level if first_visit else level + 1  # levels whose lessons and guides are done
    keys = {'lpl': level}
    for number in range(1, level + 1):
        keys['lut%d' % (number - 1)] = 1
    for slot in range(SLOTS):
        keys['hhut%d' % slot] = 0
        keys['hc%d' % slot] = 0
    for won, index in REWARDS.items():
        if won < level:
            keys['hhut%d' % index] = 1
            keys['hc%d' % index] = REWARD_CHARGES
    for taught, groups in LESSON_GROUPS.items():
        for group in groups:
            keys['lpt%d' % group] = 1 if taught < done_below else 0
    for started, steps in GUIDES.items():
        for step in steps:
            keys['lead%d' % step] = 1 if started < done_below else 0
    return keys


def write_record(data_dir, keys):
    """Writes the keys into the data folder's store the way the game's store keeps them."""
    db = sqlite3.connect(os.path.join(data_dir, 'player.db'))
    try:
        db.execute('CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)')
        db.executemany('INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)', sorted(keys.items()))
        db.commit()
    finally:
        db.close()
