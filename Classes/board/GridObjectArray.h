// GridObjectArray: one level's board, a layer under the HUD.
//
// Its methods are split by concern over the files GridObjectArray*.cpp:
//   GridObjectArray.cpp          construction, accessors, layout and cell queries
//   GridObjectArrayBuild.cpp     reading a level file and building the board
//   GridObjectArrayPictures.cpp  piece pictures, lattice tiles and inner corners
//   GridObjectArrayCreate.cpp    new and recoloured pieces, empty cells at load
//   GridObjectArrayColors.cpp    colour comparisons and line counts
//   GridObjectArrayMoves.cpp     the possible-move search and the reshuffle
// Positions are design points, y up; rows are counted from the top.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/board/BoardTypes.h"
#include "Classes/board/GridObject.h"
#include "Classes/board/GridPointArray.h"
#include "Classes/board/LevelRandom.h"
#include "engine/scene/Layer.h"

namespace tp {
class Sprite;
class SpriteBatchNode;
class TmxMap;
struct TmxObject;
}  // namespace tp
class GameLayer;
class KTAStar;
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
    bool isSameColor(int row1, int column1, int row2, int column2) const;
    bool isSameColorWithoutImage(int row1, int column1, int row2, int column2) const;
    int getSameColorCount(int row, int column, int direction) const;
    int getSameColorCountArround(int row, int column) const;
    bool hasSameLineColor(int row, int column) const;

    // --- possible moves and reshuffle -------------------------------------------
    bool canCrushInOneStep();
    void checkPossibleCrushRow(int row, int column);
    void checkPossibleCrushCol(int row, int column);
    void addPossibleCrush(signed char first, signed char second, signed char third);
    bool resetAllGrid();

    // Seconds granted (time pieces, items); ignored once the level is over.
    void addTime(float seconds);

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
    int targetMode = 0;  // 0 score, 1 jelly, 2 ingredients, 3 gourds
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

protected:
    GridObjectArray() = default;
    bool initWithPlayData(PlayData* data);

private:
    // Steps of initWithtmx, in the order it runs them.
    void addBackground();
    void readSeedAndTutorial(const tp::TmxMap& map);
    void readRules(const tp::TmxMap& map);
    void readObjectGroups(const tp::TmxMap& map);
    void readObject(const std::string& group, const tp::TmxObject& object);
    void computePlayingArea();
    void placeStartingIngredients(GridPointArray& cells);
    void placeStartingGourds(GridPointArray& cells);
    void placeChosenItems(GridPointArray& cells);
    void layOutCells();
    void ensurePossibleMove();
    void slideIn();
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

    LevelRandom random_;
    short leftMove_ = 0;
    short leftTime_ = 0;
    int moveLimit_ = 0;
    int timeLimit_ = 0;
    int needGourd_ = 0;
    int initGourd_ = 0;
    int presentIngredientKinds_ = 0;
    int tutorialGroup_ = 0;
    long seed_ = 0;
    bool itemChosen_[3] = {};

    friend class GridObject;
};
