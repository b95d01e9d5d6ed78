// GridObjectArray: one level's board, a layer under the HUD.
//
// Its methods are split by concern over the files GridObjectArray*.cpp:
//   GridObjectArray.cpp          construction, accessors, layout and cell queries
//   GridObjectArrayBuild.cpp     reading a level file and building the board
//   GridObjectArrayPictures.cpp  piece pictures, lattice tiles and inner corners
//   GridObjectArrayCreate.cpp    new and recoloured pieces, empty cells at load
//   GridObjectArrayColors.cpp    colour comparisons and line counts
//   GridObjectArrayMoves.cpp     the possible-move search and the reshuffle
//   GridObjectArraySwap.cpp      touches, the swap, its swing-back and the busy timer
//   GridObjectArrayMatch.cpp     the match check and the shape of a match
//   GridObjectArrayCrush.cpp     crushing cells, special creation, blockers
//   GridObjectArrayScore.cpp     score labels, combo pictures and the board's sounds
//   GridObjectArrayRefill.cpp    one refill pass: falls, slides and new pieces
//   GridObjectArrayTurn.cpp      the opening, the frame update and the turn bracket
//   GridObjectArrayHud.cpp       every call the board makes into the HUD
//   GridObjectArrayEffects.cpp   what a special piece does when it fires, the bomb's colour
//   GridObjectArrayCombin.cpp    two specials swapped together, a bomb swapped with a piece
//   GridObjectArrayChocolate.cpp chocolate spreading at the end of a turn
//   GridObjectArrayGoals.cpp     ingredients at exits, gourds, whether the goal is met
//   GridObjectArrayHints.cpp     the idle hint
//   GridObjectArrayFinish.cpp    the finale of a finished level
//   GridObjectArrayResult.cpp    won or lost, stars, the result dialogs, the continue
//   GridObjectArrayHero.cpp      what the items and the tutorials ask of the board
// Positions are design points, y up; rows are counted from the top.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes/board/BoardTypes.h"
#include "Classes/board/FrameAnimations.h"
#include "Classes/board/GridObject.h"
#include "Classes/board/GridPointArray.h"
#include "Classes/board/LevelRandom.h"
#include "engine/scene/Layer.h"

namespace tp {
class FiniteTimeAction;
class Sprite;
class Touch;
class SpriteBatchNode;
class TmxMap;
struct TmxObject;
}  // namespace tp
class FinaleTapLayer;
class GameLayer;
class KTAStar;
class KTPoint;
class KTWayPoints;
class PlayData;

// Whether the jelly sound is playing, so two crushes do not overlap it.
extern bool isPlayingJellySfx;

class GridObjectArray : public tp::Layer {
public:
    // Cell size in design points, and the screen the playing area is centred on.
    static constexpr int kCellWidth = 70;
    static constexpr int kCellHeight = 76;
    static constexpr int kMaxUsedColors = 7;
    // Tags the game looks nodes up by.
    static constexpr int kBackgroundTag = 893;
    // The board's own pictures: its backdrop and the cell tiles (drawn aliased).
    static constexpr const char* kBackdropPicture = "textures/background1.jpg";
    static constexpr const char* kLatticePicture = "textures/lattice.png";
    static constexpr int kTimePieceTag = 2543;
    static constexpr int kCountdownPieceTag = 2544;
    static constexpr int kClockTag = 322;
    // Reshuffles tried before a board is given up as having no move.
    static constexpr int kReshuffleTries = 30;
    // Reshuffle rounds at load before a layout is given up as having no move.
    static constexpr int kLoadReshuffleRounds = 10;
    // Random draws for a colour that makes no line before falling back to a scan.
    static constexpr int kMaxColorDraws = 64;

    // A board over PlayData::data().
    static GridObjectArray* create();
    // A board over the given record (tests pass their own).
    static GridObjectArray* createWithPlayData(PlayData* data);
    ~GridObjectArray() override;

    // --- level loading -------------------------------------------------------
    // Builds the board from a loaded map; a null map is logged and leaves the board empty.
    void initWithtmx(tp::TmxMap* map);
    // Loads the map at `path` and builds from it; a missing or broken file is logged.
    void initWithTmxFile(const std::string& path);
    // The pre-level items (0 colour bomb, 1 striped, 2 wrapped) chosen before the
    // level starts; the level detail dialog sets them before initWithtmx.
    void setItemChosen(int index, bool chosen);
    bool isItemChosen(int index) const;

    // --- pieces and pictures -------------------------------------------------
    void objectCreateImage(GridObject* cell, bool timePiece, bool countdown);
    void objectCreate(int code, int row, int column);
    void objectCreateRandom(tp::Vec2 start, int row, int column);
    void initGrid(int row, int column);
    tp::Rect getGridImageRect(int row, int column) const;
    void addGridCorner(int row, int column, tp::Vec2 point);
    bool initEmptyGrid();

    // --- cell queries ----------------------------------------------------------
    bool canMoveAt(signed char row, signed char column) const;
    // A piece can reach (row, column) from above: it holds one, or a cell above feeds it.
    bool canDropDownAt(int row, int column) const;
    // The index of the cell under a board point that holds a piece or a blocker, else -1.
    signed char getObjectIndexFromPoint(tp::Vec2 point) const;
    // Centre of a cell's tile on screen.
    tp::Vec2 getCellPosition(int row, int column) const;
    GridObject* cellAt(int row, int column) const { return isInsideGrid(row, column) ? grid[row][column] : nullptr; }
    float getColPositionX(int column) const;
    float getMaxRowPositionY() const;

    // --- colours -----------------------------------------------------------------
    void setCanUsedColor(int n);
    // A random colour in play (its plain code), drawn from the level's generator.
    int randomColor();
    LevelRandom& random() { return random_; }
    // Inline: the match check and the move search ask it thousands of times a turn.
    bool isSameColor(int row1, int column1, int row2, int column2) const {
        if (!isInsideGrid(row1, column1) || !isInsideGrid(row2, column2)) return false;
        const GridObject* a = grid[row1][column1];
        const GridObject* b = grid[row2][column2];
        return a->objectImage && b->objectImage && sameColorCodes(a->color, b->color);
    }
    bool isSameColorWithoutImage(int row1, int column1, int row2, int column2) const;
    int getSameColorCount(int row, int column, int direction) const;
    int getSameColorCountArround(int row, int column) const;
    bool hasSameLineColor(int row, int column) const;

    // --- possible moves and reshuffle -------------------------------------------
    bool canCrushInOneStep();
    void checkPossibleCrushRow(int row, int column);
    void checkPossibleCrushCol(int row, int column);
    void addPossibleCrush(signed char first, signed char second, signed char third);
    // Recolours until a move exists: bounded random rounds, then a move made on
    // purpose (forcePossibleMove); false only when the layout allows none at all.
    bool resetAllGrid();
    // Gives three recolourable pieces one colour so that one swap lines them up,
    // making no line yet; false when no cells of the board allow it.
    bool forcePossibleMove();

    // --- touch and swapping ----------------------------------------------------
    // Only the first touch of an event counts.
    void onTouchesBegan(const std::vector<tp::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<tp::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<tp::Touch*>& touches) override;
    // The handlers' work for one touch location (design points, y up).
    void touchBegan(tp::Vec2 location);
    void touchMoved(tp::Vec2 location);
    // Tries the swap of (row, column) with its neighbour in `direction`; true when
    // it was made and the match check will run 0.2 s later.
    bool changePosition(int row, int column, int direction);
    // Swaps two pieces with a 0.2 s animation and no match check (the swing-back).
    void changePosition(int row1, int column1, int row2, int column2);
    void changeObject(int row1, int column1, int row2, int column2);
    void objectMoveWithoutAction(int row1, int column1, int row2, int column2);
    void reorderImageOrder();
    bool hasGridImageActioning() const;
    // Marks the board busy for `seconds`; a newer call replaces the pending clear.
    void startAction(float seconds);
    void stopAction();
    using tp::Node::stopAction;

    // --- match check ----------------------------------------------------------------
    bool checkCrush();
    static int getCrushType(int v, int h, bool tFlag);

    // --- crushing -------------------------------------------------------------------
    void createSpecial(int shape, int code, int row, int column, bool rowStripe, const GridPointArray& list);
    void objectCrush(int row, int column);
    void objectCrushWithoutSpecial(int row, int column, bool withScore);
    void objectCrushNoAffectRound(int row, int column, bool withScore);
    void affectRound(int row, int column);
    void addSpecialObject(GridPoint* point);
    void changeToSpecialAndAddScore(GridPoint* point);
    bool isInsidePlayingArea(int row, int column) const {
        return row >= minRow && row <= maxRow && column >= minCol && column <= maxCol;
    }

    // --- score, combos and sounds ------------------------------------------------------
    // Adds the points at once; the label shows at `point`, or, while an effect gathers
    // its points (a stripe's line, a colour clear, a combination), joins the effect's
    // one label, shown with the total where it fired when the effect ends.
    void addScore(int code, int points, tp::Vec2 point);
    void addCombo();
    void playOneLineSfx(bool row, GridObject* cell);
    void playOneLineSound();
    void recoverOneLineSfx();
    static void recoverJellySfx();
    // One of the four landing sounds, drawn from the level's generator.
    void objectLandSound();
    // Plays an effect when the player's sound setting is on.
    void playSound(const std::string& file) const;

    // --- refill -----------------------------------------------------------------------
    void objectFill();
    // Fills (row, column) straight from above, then each cell a moved piece leaves, in turn.
    void dropDownOneLine(int row, int column);
    void moveInOneLine(KTWayPoints* list, bool& done);
    // The straight form: the piece at the list's last point falls to its first.
    bool objectMoveInPath(KTWayPoints* list);
    // The slide along a searched path from (row1, column1) down to (row2, column2).
    void objectMoveInPath(int row1, int column1, int row2, int column2, KTWayPoints* path);
    // Keeps the first point, the last point and the pass-through cells.
    void optimize(KTWayPoints* list) const;
    bool pathContaintPoint(KTWayPoints* path, int row, int column) const;
    void dropingStart(float seconds);
    void dropingStop();
    // 0.05 s per column between `column` and the last row stripe; 0 without one.
    float waveDelay(int column) const;

    // --- the turn ------------------------------------------------------------------------
    // The goal banner of the opening: its text and icon, the banner, the icon, the slide.
    void showHengfu();
    void gameStart();
    void excuteStart();
    void update(float dt) override;
    void turnBegin();
    void turnBeginWithoutChocklate();
    void turnEnd(GridPointArray* chocolates);
    void useOneMove();
    void useOneSecond();
    // The one-second tick of a time level.
    void startClock();
    // A time level's clock waits while a lesson step or an unlock guide is on screen.
    void holdClockForTutorial();
    bool isClockHeld() const { return clockHeld_; }
    void addStep(signed char moves);
    // Seconds granted (time pieces, items); ignored once the level is over.
    void addTime(float seconds);
    bool isTimeLevel() const { return targetMode == TARGET_SCORE && timeLimit_ > 0; }
    bool isMoveLevel() const { return moveLimit_ > 0; }
    void levelFinishCheck();
    // The level is over: input locked, the frame work, every pending timer and the warning stopped.
    void stopPlay();
    // Stops the looping time warning if it plays.
    void stopTimeWarning();
    void levelFinishAct();
    // Still: no turn or timed action runs, no refill is due and every piece
    // stands on its tile, so a swap would be taken.
    bool isStill() const;
    // The number a countdown piece shows; -1 for a cell without one.
    int getCountdownNumber(int row, int column) const;

    // --- the HUD ---------------------------------------------------------------------------
    // Joins the board to its HUD; a null HUD still joins (a scene without one,
    // a test), so the turn runs and the HUD calls are skipped.
    void initUI(GameLayer* hud);
    // The HUD joined and has not been let go (a result dialog takes it over).
    bool hasHud() const { return hudJoined_; }
    void releaseHud();

    // --- two specials swapped together (GridObjectArrayCombin.cpp) ---------------------------
    bool hasCombin();
    bool objectCombinCheck();
    // A colour bomb (999) swapped with `other`; true when it did something.
    bool colorCombinCheck(int bomb, int other);
    // Fires the stripes a colour bomb and a stripe made, then refills.
    void startCrushChangedObj();
    // Seconds the board waits after a colour bomb meets a stripe: the pieces turn, then fire.
    static constexpr float kChangeTurnDelay = 0.4f;
    static constexpr float kChangeFireDelay = 0.8f;

    // --- what a special piece does when it fires (GridObjectArrayEffects.cpp) ----------------
    void objectSpecialEffect(int row, int column);
    void crushSpecialObject();
    void crushSquare(int row, int column, int type, bool fromPending);
    void crushOneColor(int color, GridPoint* origin);
    int getColorObjectCount(int color) const;
    void objectChangeColor(int row, int column, int code, bool timePiece);
    // Clears a row (index = row, from waveColumn outwards) or a column (index =
    // column, from lineRow outwards); each way stops after a licorice piece.
    void crushOneLine(uint8_t index, bool isRow);
    // A plain piece becomes a row or column stripe of its colour, drawn at random.
    void changeHorColor(GridObject* cell);
    // The colour a colour bomb clears: a random colour in play with at least three
    // pieces; failing that the one with the most pieces; COLOR_NONE when none has one.
    int drawBombColor();

    // --- ingredients and gourds (GridObjectArrayGoals.cpp) -----------------------------------
    void oneIngredientReached(int row, int column);
    bool canAddIngredient() const;
    int getCanAppearIngredientCount() const;
    int getCanUsedIngredientColor();
    void gourdFlyAction(tp::Sprite* picture);
    // Every kind the level needs has arrived.
    bool isAllIngredientsReached() const;
    // The goal of the target mode is met, score aside.
    bool isGoalMet() const;
    // Shows the gourd count on the HUD.
    void getOneGourd();
    // The HUD while it lives and is joined, else null.
    GameLayer* liveGameLayer() const;
    static constexpr int kIngredientPoints = 10000;

    // --- the idle hint (GridObjectArrayHints.cpp) --------------------------------------------
    void showHint();
    void stopHint();
    // The action tag of the hint pulse on a piece picture.
    static constexpr int kHintPulseTag = 888;

    // The headless driver and tests replace the level's seed with their own (0 keeps it).
    void setSeedOverride(long seed) { seedOverride_ = seed; }

    static int getTangShengStep();
    static const char* getHengfuName() { return "hengfu.png"; }
    static const char* getMusicString() { return "music/music.mp3"; }

    virtual short getLeftMove() const { return leftMove_; }
    virtual void setLeftMove(short moves) { leftMove_ = moves; }
    virtual short getLeftTime() const { return leftTime_; }
    virtual void setLeftTime(short seconds) { leftTime_ = seconds; }
    virtual int getNeedGourd() const { return needGourd_; }
    virtual void setNeedGourd(int gourds) { needGourd_ = gourds; }
    virtual int getInitGourd() const { return initGourd_; }
    virtual void setInitGourd(int gourds) { initGourd_ = gourds; }
    int getMoveLimit() const { return moveLimit_; }
    // The tutorial group of this board, 0 when it teaches nothing.
    int getTutorialGroup() const { return tutorialGroup_; }
    // The seed the board's generator was given.
    long getSeed() const { return seed_; }
    int getTimeLimit() const { return timeLimit_; }

    struct IngredientKind {
        int code = 0;
        uint8_t needed = 0;
        uint8_t created = 0;
        uint8_t arrived = 0;
    };

    // --- fields ------------------------------------------------------------------
    GridObject* grid[kGridSize][kGridSize] = {};  // [row][column], retained; holes included
    bool revived = false;
    KTAStar* aStar = nullptr;  // owned
    // The blasts', beams' and shines' frames, each looked up on first use.
    FrameAnimations frameAnimations;
    tp::Layer* gridLayer = nullptr;
    tp::SpriteBatchNode* uiBatch = nullptr;
    tp::SpriteBatchNode* colorBatch[kColorCount] = {};  // blue, green, orange, purple, red, yellow
    tp::SpriteBatchNode* latticeBatch = nullptr;
    tp::SpriteBatchNode* gourdBatch[kColorCount] = {};  // same order as colorBatch
    tp::SpriteBatchNode* gameBatch = nullptr;
    GridPointArray* specialObjects = nullptr;
    GridPointArray* changedObjects = nullptr;
    int canUsedColorCount = 0;
    int canUsedColor[kMaxUsedColors] = {};
    bool levelFinished = false;
    bool hasEmptyAtStart = false;
    bool chocolateHit = false;
    signed char lastSwallow = kNoCell;
    uint16_t gridStartX = 0;  // left edge of the playing area
    uint16_t gridStartY = 0;  // top edge of the playing area
    int minRow = 0, minCol = 0, maxRow = 0, maxCol = 0;
    int targetMode = TARGET_SCORE;  // a TARGET_MODE: score, jelly, ingredients, gourds
    int jellyLeft = 0;
    int initJellyCount = 0;
    int licoriceMax = 0, licoriceSpawn = 0;
    int licoriceCount = 0;
    int licoriceSpawned = -1;  // -1 forbids licorice in this turn
    int pepperMax = 0, pepperSpawn = 0, pepperTurns = 0;
    int pepperCount = 0;
    int pepperSpawned = 0;
    int score = 0;
    int targetScore = 0;
    int scoreTarget[3] = {};
    int leadSeq = 0;  // first tutorial step of the level, 0 for none
    int waveColumn = -1;
    int lineRow = 0;
    float crushDelay = 0;  // seconds
    GameLayer* gameLayer = nullptr;  // the HUD, not owned
    IngredientKind ingredientKinds[3];
    int gourdCount = 0;
    int gourdOnBoard = 0;
    int maxGourd = 0;
    PlayData* playData = nullptr;
    bool changedPending = false;
    bool crushRunning = false;
    bool actionRunning = false;
    // Set when the opening (slide-in and goal banner) has ended or been skipped:
    // before that the board takes no touch and no item.
    bool playStarted = false;
    bool timeBonus4Done = false, timeBonus5Done = false;
    bool isCombin = false;
    bool isPlayingLineSfx = false;
    bool pepperExpired = false;
    tp::Vec2 touchBegin;
    signed char swapFrom = kNoCell, swapTo = kNoCell;
    int possibleCrushCount = 0;
    signed char possibleCrush[3] = {kNoCell, kNoCell, kNoCell};
    int hintIndex = -1;
    int numIngredientsOnScreen = 0, ingredientSpawnDensity = 0;
    int lastIngredientMove = 0;
    float idleTime = 0;
    float dropEndTime = 0, firstLandTime = 0;
    int timeWarningSound = 0;
    int combo = 0;

    // Tags of the board's own nodes.
    static constexpr int kGoalBannerTag = 22;
    static constexpr int kNoMovesBannerTag = 23;
    static constexpr int kComboTags[3] = {2545, 2546, 2547};

    // --- chocolate spreading (GridObjectArrayChocolate.cpp) -----------------------------------
    // A neighbour chocolate may take, whether a chocolate can grow, whether an ordinary
    // piece stands next to it; one growth and the cell turning to chocolate.
    bool canBeSwallow(signed char row, signed char column) const;
    bool canSpawnChocklate(signed char row, signed char column) const;
    bool hasNormalAround(signed char row, signed char column) const;
    bool spawnChocklate(signed char row, signed char column, bool anyPiece);
    void swallowByChockate(signed char row, signed char column);
    // The growth rule of a turn's end over the chocolate cells the match check listed.
    void growChocolate(const GridPointArray& chocolates);

    // --- won or lost, stars, the result dialogs, the continue (GridObjectArrayResult.cpp) ----
    bool isWinResult() const;
    // 0 below score target 1, else 1, 2 or 3 by the targets reached.
    int getOwnedStarCount() const;
    int getCanMoveGridCount() const;
    // Lets the HUD go and cross-fades (0.2 s) to a scene holding the win screen, which keeps the board.
    void showWinLayer();
    // The continue offer the first time, the failure screen after a continue;
    // nothing without a HUD or while a failure screen (tag kLoseLayerTag) is up.
    void showLoseLayer();
    // One more go after a failure: 3 moves or 10 seconds, 3 more on every countdown piece.
    void continueFromFail();
    // The player gave up from the quit offer: the clock, the cascade and the end
    // check stop, and the level ends with no result (nothing is saved).
    void giveUp();
    // The quit offer (EndLayer in quit mode) stands on this board: the level's own
    // end waits for the player's choice.
    bool quitOfferOpen() const;
    // The player went back to play from the quit offer: an end that waited is decided now.
    void quitOfferClosed();
    // Leaving the scene is a way out of the level: the time warning stops with it.
    void onExit() override;
    static constexpr int kLoseLayerTag = 2549;
    static constexpr int kContinueMoves = 3;
    static constexpr int kContinueSeconds = 10;
    static constexpr int kContinueCountdown = 3;
    static constexpr float kWinFadeSeconds = 0.2f;
    static constexpr float kRecheckDelay = 0.7f;
    // The result of a finished level has been saved and its dialog is on its way.
    bool resultShown = false;

    // --- what the items and the tutorials ask of the board (GridObjectArrayHero.cpp) --------
    // Play has started, no timed action or turn runs, the board takes touches and the level goes on.
    bool canUseHeroAction() const;
    // An item crushed cells and its refill follows: the board is busy, as in a
    // turn, until the match check finds it still again.
    void startItemCascade();
    // The lattice tile under the lowest, then leftmost, colour bomb; null without one.
    tp::Sprite* getBombGrid() const;

    // --- the finale's pace (GridObjectArrayFinish.cpp) ----------------------------------
    // From now on this board's finale (from the level's end to its result dialog) runs
    // kFinaleHurry times faster, at once when it is running. Every timer and action takes
    // the same steps, only more of them a frame, so the draws, the final board and the
    // score stay as they were. A tap during the finale asks for it; a reduced-motion
    // setting can ask for it when the board is built.
    void hurryFinale();
    bool isFinaleHurried() const { return finaleHurried_; }
    // The level is over and its result dialog has not opened yet.
    bool isFinaleRunning() const { return finaleRunning_; }
    static constexpr int kFinaleHurry = 4;
    static constexpr int kResultBannerTag = 24;
    // Leftover moves become at most this many striped pieces per round, 0.2 s apart.
    static constexpr int kMaxLeftoverConversions = 20;
    static constexpr float kConversionStep = 0.2f;

protected:
    GridObjectArray() = default;
    bool initWithPlayData(PlayData* data);

private:
    // Steps of initWithtmx, in the order it runs them.
    void addBackground();
    void readSeedAndTutorial(const tp::TmxMap& map);
    void readRules(const tp::TmxMap& map);
    void readObjectGroups(const tp::TmxMap& map);
    void readObject(const std::string& file, const std::string& group, const tp::TmxObject& object);
    // Whether a pass-through from (row, column) to its exit would let the refill walk in a circle.
    bool passThroughMakesLoop(int row, int column, int exitRow, int exitColumn) const;
    void computePlayingArea();
    void placeStartingIngredients(GridPointArray& cells);
    void placeStartingGourds(GridPointArray& cells);
    void placeChosenItems(GridPointArray& cells);
    void layOutCells();
    void ensurePossibleMove();
    void slideIn();
    // Phases of showHengfu.
    struct GoalBanner {
        std::string text;
        const char* icon = "wuping1.png";
    };
    GoalBanner goalBanner() const;
    tp::Sprite* addGoalBanner(const std::string& text);
    void addGoalIcon(tp::Sprite* banner, const char* icon);
    void slideGoalBanner(tp::Sprite* banner);
    // The finale's bracket: a tap listener and the pace while it runs.
    void beginFinale();
    void endFinale();
    void applyFinalePace() const;
    // The player chose reduced motion: no overshoot, no pick-up pulse, no words of praise.
    bool reducedMotion() const;
    // Draws a colour in play (plus `kindOffset`) for (row, column) until it makes
    // no line and `forbidden` allows it; bounded, with a fallback for too few colours.
    int drawLinelessColor(int row, int column, int kindOffset,
                          bool (*forbidden)(const GridObjectArray&, int, int, int));
    // The spawn rules of objectCreateRandom, in the order they are tried.
    bool spawnsGourd();
    bool spawnsLicorice() const;
    bool spawnsTimePiece();
    bool spawnsCountdown() const;
    int tangShengStep() const;
    // Tile-mask helpers of the lattice.
    unsigned latticeMask(int row, int column, bool holeSense) const;
    void addPieceDecoration(GridObject* cell);
    // The shine of a striped or wrapped piece on `picture` (swap copies carry one too).
    void decoratePiece(tp::Sprite* picture, int code);
    // forcePossibleMove's try: `a` and `b` stay in line, `moved` swaps into `gap`.
    bool tryForcedMove(GridObject* a, GridObject* b, GridObject* gap, GridObject* moved, int gapRow, int gapColumn,
                       int movedRow, int movedColumn);
    bool makesLineAt(int row, int column) const;
    // Match check phases and their helpers, in the order checkCrush runs them.
    // What one check has found so far, handed from phase to phase.
    struct CrushCheck {
        bool result = false;     // something was crushed or collected
        bool turnBegun = false;  // this check began the turn (a move was counted)
        GridPointArray chocolates;
        GridPointArray ingredients;
    };
    // False when the swap turned out to be two specials: the check has run again for them.
    bool fireSwapOrOwedBlasts(CrushCheck& check);
    bool firePendingBlasts();
    void scanMovedCells(CrushCheck& check);
    void crushMatchAt(int row, int column, CrushCheck& check);
    void collectArrivedIngredients(CrushCheck& check);
    bool endCheck(CrushCheck& check);
    void startNextPass(bool swapPending);
    // One match found by the scan: where its reward goes, what it crushes, where its score shows.
    struct Match {
        int row = 0, column = 0;  // the scanned cell
        int up = 0, down = 0, left = 0, right = 0;
        int shape = CRUSH_NONE;
        bool rowStripe = false;
        int pivotRow = 0, pivotColumn = 0;
        GridPointArray list;
        tp::Vec2 label;
        bool labelSet = false;
    };
    bool measureMatch(int row, int column, Match& match);
    void collectSwapMatch(Match& match);
    void collectCascadeMatch(Match& match);
    void crushMatch(Match& match);
    void finishFruitlessCheck(GridPointArray& chocolates, bool swapPending);
    void showNoMovesBanner();
    // One label for an effect's points (GridObjectArrayScore.cpp): while a frame is open
    // the points scored sum into one label at its place, shown when it closes. A special
    // piece crushed by an effect opens one for itself and what it fires; a line, a blast
    // or a colour clear joins the frame open, or opens its own; a swap combination opens
    // one for all its lines.
    struct ScoreFrame {
        tp::Vec2 at;
        int points = 0;
        int colorIndex = -1;  // of the first points gathered
    };
    void beginScoreFrame(tp::Vec2 at);
    // Joins the frame open, or opens one at `at`; true when it opened one to close.
    bool beginEffectScore(tp::Vec2 at);
    void endScoreFrame();
    void showScoreLabel(int colorIndex, int points, tp::Vec2 point);
    std::vector<ScoreFrame> scoreFrames_;
    // Refill helpers.
    void slideIntoEmptyCells();
    void queueNewPieces();
    int chooseIngredientCell();
    void launchNewPieces(int ingredientCell);
    float waitBehindQueues(int row, int column) const;
    // One straight fill of dropDownOneLine; the cell to fill next, or kNoCell.
    signed char dropDownOneCell(int row, int column);
    // Whether the piece at (fromRow, fromColumn) has been in (row, column) during this pass.
    bool visitedThisPass(int fromRow, int fromColumn, int row, int column) const;
    void recordPassVisit(int fromRow, int fromColumn, int row, int column);
    tp::Vec2 tilePosition(int row, int column) const;
    // A piece's way down, built a leg at a time into one Sequence: `t` counts the seconds
    // from the pass's start, `v` the piece's downward speed (points/s) as the next leg begins.
    struct FallPlan {
        std::vector<tp::FiniteTimeAction*> steps;
        float t = 0;
        float v = 0;
    };
    // The two forms of objectMoveInPath time a pass-through and a sideways leg each their
    // own way: a straight fall by the piece's speed and the horizontal distance, a searched
    // slide from rest through a pass-through and by the fall law sideways.
    enum class FallRoute { Straight, Searched };
    void addFallLeg(FallPlan& plan, tp::Sprite* picture, const KTPoint* from, const KTPoint* to, FallRoute route);
    void runPassThroughCopy(tp::Sprite* picture, tp::Node* parent, tp::Vec2 at, float delay, float speed);
    // HUD calls, skipped while there is no HUD.
    void hudShowScore();
    void hudShowCounter(int value, bool isTime);
    void hudSetTouch(bool enabled);
    void hudShowGoal();
    void hudShowJelly();

    LevelRandom random_;
    // The cells each piece has been in during the current refill pass.
    std::unordered_map<const tp::Sprite*, std::bitset<kGridSize * kGridSize>> passVisits_;
    short leftMove_ = 0;
    short leftTime_ = 0;
    int moveLimit_ = 0;
    int timeLimit_ = 0;
    int needGourd_ = 0;
    int initGourd_ = 0;
    int presentIngredientKinds_ = 0;
    int tutorialGroup_ = 0;
    long seed_ = 0;
    long seedOverride_ = 0;
    bool itemChosen_[3] = {};
    bool hudJoined_ = false;
    bool clockHeld_ = false;
    bool finaleHurried_ = false;
    bool finaleRunning_ = false;
    FinaleTapLayer* finaleTap_ = nullptr;  // a child while the finale runs

    friend class GridObject;
};
