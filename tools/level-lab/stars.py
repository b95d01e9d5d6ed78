"""Star targets from the measured scores, and move limits from the measured turns.

The star rule (greedy model, the level's own move or time limit):
- score levels: target 1 is the score that the band's aim of the games reach (the
  `AIM` quantile from the top), so the share of games won lands in the middle of the band;
- goal levels (jelly, ingredients, gourds): target 1 is the lower of the goal's own worth
  (1000 a jelly layer or gourd, 10000 an ingredient, never less than 1000) and the score
  that 95 % of the goal-meeting games reach, so meeting the goal nearly always earns a star;
- lessons (band "tutorial"): with the random model's games at hand, target 1 is no higher
  than the score 98 % of them reach, so a novice's play wins a lesson too;
- target 3 is the score that 30 % of the won games reach, or more of them on a level won
  so rarely that 30 % would be fewer than 12 % of all games;
- target 2 is the median of the won games, kept between the other two;
- each target is rounded down to 100 (to 500 from 10,000 up) and is at least one step
  above the one below it.
"""
from table import percentile

GOAL_WORTH = {1: 1000, 2: 10000, 3: 1000}


def round_down(value):
    step = 500 if value >= 10000 else 100
    return max(step, int(value) // step * step)


def step_of(value):
    return 500 if value >= 10000 else 100


def goal_floor(level):
    if level.mode == 1:
        layers = level.count('jelly1') + 2 * level.count('jelly2')
        return GOAL_WORTH[1] * layers
    if level.mode == 2:
        return GOAL_WORTH[2] * level.ingredients_needed
    if level.mode == 3:
        return GOAL_WORTH[3] * level.get('calabash')
    return 0


def star_targets(level, games, aim, novice_games=None):
    """(target1, target2, target3) for a level from its greedy games, or None without data.

    `novice_games` (the random model's, given for lessons) caps target 1 at the score
    that 98 % of them reach."""
    if not games:
        return None
    if level.mode == 0:
        target1 = round_down(percentile([g['score'] for g in games], 1 - aim))
        if novice_games:
            target1 = min(target1, round_down(percentile([g['score'] for g in novice_games], 0.02)))
        won = [g['score'] for g in games if g['score'] >= target1]
    else:
        met = [g['score'] for g in games if g['goal']]
        if not met:
            return None
        target1 = round_down(max(1000, min(goal_floor(level) or 1000, percentile(met, 0.05))))
        won = [s for s in met if s >= target1]
    if not won:
        return None
    share = max(0.30, min(1.0, 0.12 * len(games) / len(won)))
    target3 = round_down(percentile(won, 1 - share))
    target2 = round_down(percentile(won, 0.5))
    target2 = max(target2, target1 + step_of(target1))
    target3 = max(target3, target2 + step_of(target2))
    return target1, target2, target3


def move_limit(turns_needed, aim, floor=5):
    """The move limit at which the `aim` share of games meets the goal.

    `turns_needed` holds, per game played with a generous limit, the turns it took to meet
    the goal (None: never met). A level starts with its limit plus 3 moves."""
    ordered = sorted(t for t in turns_needed if t is not None)
    wanted = aim * len(turns_needed)
    if len(ordered) < wanted or not ordered:
        return None
    index = max(0, int(round(wanted)) - 1)
    return max(floor, ordered[min(index, len(ordered) - 1)] - 3)
