// ResultBoard: the board's side of a level's result, as the result dialogs
// need it: whether the level is won, the stars, opening the result dialog and
// continuing after a failure. They work on the board's public state, so the
// board's own end-of-level code calls them rather than repeating them.
//
// Continue frame table (seconds after continueFromFail):
//   0.0  3 more moves (or 10 more seconds); the board slides back from the right
//   0.5  the board at x = -20 (ease in and out, rate 2)
//   0.7  the board at x = 0; in goal modes other than score the end check runs
#pragma once

class GridObjectArray;

class ResultBoard {
public:
    static constexpr int kLoseLayerTag = 2549;
    static constexpr float kWinFadeSeconds = 0.2f;
    static constexpr int kContinueMoves = 3;
    static constexpr int kContinueSeconds = 10;
    static constexpr int kContinueCountdown = 3;
    static constexpr float kRecheckDelay = 0.7f;

    // The goal of the board's mode is met and the score reached target 1.
    static bool isWinResult(const GridObjectArray& board);
    // 0 below target 1, else 1, 2 or 3 by the targets reached.
    static int getOwnedStarCount(const GridObjectArray& board);

    // Lets the HUD go and cross-fades to a new scene holding the win screen,
    // which keeps the board.
    static void showWinLayer(GridObjectArray* board);
    // The continue offer the first time, the final failure screen after a
    // continue; nothing without a HUD or while a failure screen is up.
    static void showLoseLayer(GridObjectArray* board);
    // Gives a failed level one more go: moves or seconds, 3 more on every
    // countdown piece, the board back in place and play enabled.
    static void continueFromFail(GridObjectArray* board);

private:
    static bool goalMet(const GridObjectArray& board);
    static void raiseCountdowns(GridObjectArray* board);
    static void slideBack(GridObjectArray* board);
};
