// GridObject: one cell of the board and what it shows.
//
// The cell only points at its pictures; they belong to the scene graph (the
// board's picture layer or one of its sprite batches). Whether a cell holds a
// piece is told by objectImage alone: crushing or moving a piece away clears
// the picture and leaves `color` as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/board/BoardTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace tp {
class Sprite;
}
class GridObjectArray;
class KTWayPoints;

class GridObject : public tp::Node {
public:
    static GridObject* create();

    // The colour word of a plain piece ("purple" ... "yellow"); null for every other code.
    const char* getColorString() const;
    static const char* colorStringOf(int code);

    // Gives a playing cell its bits, owner and starting contents; a null board
    // is logged as a broken assumption and the cell gets no contents.
    void initWithGridType(uint32_t type, GridObjectArray* owner, int row, int column);
    // The same for a cell whose piece was placed before (a starting ingredient,
    // gourd or pre-level item): its jelly, exit arrow, lock and cloud, no new piece.
    void initAroundPlacedPiece(uint32_t type, GridObjectArray* owner, int row, int column);

    bool hasJellyImage() const { return jellyImage || doubleJellyImage; }
    bool hasBlockThings() const { return lockImage || creamImage || chocolateImage; }
    bool hasInitBlockObject() const { return (gridType & (GRID_CREAM | GRID_IRON_NET | GRID_CHOCOLATE)) != 0; }
    bool isSpecialObject() const;
    bool isIngredient() const { return objectImage && color >= 1000 && color < 2998; }
    bool isGridEmpty() const { return gridImage && !creamImage && !chocolateImage && !objectImage; }
    // A piece may pass or land here.
    bool canDropDown() const { return gridImage && !lockImage && !creamImage && !chocolateImage; }
    // The piece here may be swapped or fall.
    bool canMove() const { return objectImage && canDropDown(); }
    bool canCreateDropDownObject() const {
        return (gridType & GRID_CREATE_POINT) && !lockImage && !creamImage && !chocolateImage;
    }
    bool hasCanDropdownObj() const { return canDropDown() && canMove(); }
    bool hasGourdImage() const { return objectImage && color % 100 == KIND_GOURD; }
    bool hasColor() const { return color != COLOR_NONE; }
    // Its picture carries the +5 seconds mark / the countdown clock.
    bool isTimePiece() const;
    bool isCountdownPiece() const;
    // Where the cell's lattice tile stands (the origin for a hole).
    tp::Vec2 tilePosition() const;

    // --- swapping (GridObjectSwap.cpp) ---------------------------------------
    // Hides the piece and puts a copy of it on the picture layer at `zOrder`.
    void createFakeImage(int zOrder);
    // Shows the piece on its tile again and drops the copy.
    void removeFakeImage();
    // The pulse of a touched piece.
    void pickedUp();

    // --- crushing (GridObjectCrush.cpp) ----------------------------------------
    // Removes what the cell holds; true when a piece went (its neighbours are hit).
    bool crush();
    void blockCrush();
    void crushJelly();
    void crushLock();

    // --- refill (GridObjectAppear.cpp) -------------------------------------------
    void initMove();
    // Brings a new piece in from the create point along `path` (target first);
    // `order` is its place in the create point's queue, from 1.
    void startAppear(int order, KTWayPoints* path, GridObjectArray* owner);
    // Drops the create-point queue of this pass.
    void clearSpawnQueue();

    // --- fields, in the order the rest of the board relies on -------------
    tp::Sprite* gridImage = nullptr;  // lattice tile; null for a hole
    tp::Sprite* objectImage = nullptr;
    tp::Sprite* jellyImage = nullptr;
    tp::Sprite* doubleJellyImage = nullptr;
    tp::Sprite* creamImage = nullptr;
    tp::Sprite* chocolateImage = nullptr;
    tp::Sprite* lockImage = nullptr;
    tp::Sprite* fakeImage = nullptr;  // stands in for the piece while a swap animates
    int color = COLOR_NONE;
    bool moved = false;  // new here: the next match check must look at it
    bool needFill = false;
    bool fillReserved = false;
    uint32_t gridType = 0;
    GridObjectArray* board = nullptr;  // not owned
    float arriveTime = 0;
    std::vector<KTWayPoints*>* spawnQueue = nullptr;  // paths retained, owned
    tp::Vec2 passThroughEnd;    // on an entrance: x = exit row, y = exit column
    tp::Vec2 passThroughBegin;  // on an exit: x = entrance row, y = entrance column
    int pendingBomb = BOMB_NONE;

    ~GridObject() override;

private:
    GridObject() = default;
    void initCell(uint32_t type, GridObjectArray* owner, int row, int column, bool withPiece);
    void addStartingPiece(int row, int column, tp::Vec2 tile);
    void addDecorations(tp::Vec2 tile);
};
