// TutorialBoard: the fixed pieces and the forbidden colours of the first
// tutorial boards (groups 1 to 5), so the lesson's move is on the board and no
// other line of the taught colour appears. Later groups have neither.
#pragma once

class TutorialBoard {
public:
    // The piece code a tutorial group places at (row, column), or 0.
    static int presetAt(int group, int row, int column);
    // True when a random piece of `color` (a plain code) may not go to (row, column).
    static bool forbids(int group, int row, int column, int color);
    // The fixed seed of a tutorial level, or 0 when the level keeps its own.
    static long seedForLevel(int level);
};
