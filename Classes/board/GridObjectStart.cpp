// GridObject: the starting contents of a playing cell when a level loads.
#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/board/TutorialBoard.h"
#include "engine/actions/Move.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

// Adapts the tutorial rule to the filter drawLinelessColor takes, fetching the group from the
// board it is handed.
bool tutorialForbids(const GridObjectArray& board, int row, int column, int color) {
    return TutorialBoard::forbids(board.getTutorialGroup(), row, column, color);
}

// For relative moves the two actions must cancel out, or the node would drift a little further
// each round.
tp::Action* foreverBetween(tp::ActionInterval* there, tp::ActionInterval* back) {
    return tp::RepeatForever::create(tp::Sequence::create(there, back));
}

}  // namespace

void GridObject::initWithGridType(uint32_t type, GridObjectArray* owner, int row, int column) {
    initCell(type, owner, row, column, true);
}

// Sets up the same cell as initWithGridType but skips the starting contents, cream and chocolate
// included, so a piece already placed is not doubled.
void GridObject::initAroundPlacedPiece(uint32_t type, GridObjectArray* owner, int row, int column) {
    initCell(type, owner, row, column, false);
}

// The board pointer is stored first because addStartingPiece and addDecorations read it instead of
// taking the owner. With a null owner the cell keeps its type but gets no pictures.
void GridObject::initCell(uint32_t type, GridObjectArray* owner, int row, int column, bool withPiece) {
    gridType = type;
    board = owner;
    TP_ASSERT(owner != nullptr);
    if (!owner) return;
    const tp::Vec2 tile = gridImage ? gridImage->getPosition() : owner->getCellPosition(row, column);

    if (owner->targetMode == 1) {
        // The double layer wins when both bits are set, so one picture at most is made. crushJelly
        // creates the single layer later.
        if (type & GRID_JELLY2) {
            doubleJellyImage = BoardSprites::fromFrame("jelly2.png");
        } else if (type & GRID_JELLY1) {
            jellyImage = BoardSprites::fromFrame("jelly1.png");
        }
        tp::Sprite* jelly = doubleJellyImage ? doubleJellyImage : jellyImage;
        if (jelly) {
            jelly->setPosition(tile);
            if (owner->uiBatch) owner->uiBatch->addChild(jelly);
        }
    }
    if (owner->targetMode == 2 && (type & GRID_END_POINT)) {
        tp::Sprite* arrow = BoardSprites::fromFrame("jiantou.png");
        // Starts 40 below the tile's position and bobs up to 30 below it and back, one round a
        // second.
        arrow->setPosition(tile.x, tile.y - 40);
        owner->gridLayer->addChild(arrow, 8);
        arrow->runAction(foreverBetween(tp::MoveBy::create(0.5f, tp::Vec2(0, 10)),
                                        tp::MoveBy::create(0.5f, tp::Vec2(0, -10))));
    }
    if (withPiece) addStartingPiece(row, column, tile);
    addDecorations(tile);
}

// The first matching type decides. Cream, chocolate and candy cells return without creating a
// piece; the other types settle the colour and then share the picture code at the end.
void GridObject::addStartingPiece(int row, int column, tp::Vec2 tile) {
    GridObjectArray* owner = board;
    if (gridType & GRID_CREAM) {
        creamImage = BoardSprites::fromFrame("cream.png");
        creamImage->setPosition(tile);
        owner->gridLayer->addChild(creamImage, 3);
        return;
    }
    if (gridType & GRID_CHOCOLATE) {
        chocolateImage = BoardSprites::fromFrame("chocklate.png");
        chocolateImage->setPosition(tile);
        if (owner->uiBatch) owner->uiBatch->addChild(chocolateImage);
        return;
    }
    if (gridType & GRID_CANDY) return;  // placed by the level's starting pieces
    bool countdown = false;
    if (gridType & GRID_CALABASH) {
        // Gourd colours lie 4 above the plain ones: a draw of 2 gives colour 6.
        color = owner->randomColor() + 4;
        ++owner->gourdOnBoard;
    } else if (gridType & GRID_LICORICE) {
        color = COLOR_LICORICE;
        // Pairs with the decrements in crush and blockCrush; a licorice placed without this would
        // leave the count too low.
        ++owner->licoriceCount;
    } else {
        // Without a lead sequence the group is 0, so there is no preset and the colour is drawn
        // without a filter. In groups 1 to 5 a non-zero preset fixes the colour, and a zero one
        // leads to a draw under the tutorial's rule.
        const int group = owner->leadSeq > 0 ? owner->getTutorialGroup() : 0;
        const int preset = group >= 1 && group <= 5 ? TutorialBoard::presetAt(group, row, column) : 0;
        if (preset) {
            color = preset;
        } else {
            owner->drawLinelessColor(row, column, 0, group >= 1 && group <= 5 ? tutorialForbids : nullptr);
        }
        // Read only in this branch, so the bit has no effect on a gourd or licorice cell.
        if (gridType & GRID_PEPPER) {
            ++owner->pepperCount;
            countdown = true;
        }
    }
    // The colour has to be settled before this call, which receives the cell and no colour. The
    // next line relies on objectImage being set by then.
    owner->objectCreateImage(this, false, countdown);
    objectImage->setPosition(tile);
}

// Net and cloud are independent, so a cell can have both. The lock is remembered for crushLock,
// while the cloud is left to its layer.
void GridObject::addDecorations(tp::Vec2 tile) {
    GridObjectArray* owner = board;
    if (gridType & GRID_IRON_NET) {
        lockImage = BoardSprites::fromFrame("ironnet.png");
        lockImage->setPosition(tile);
        owner->gridLayer->addChild(lockImage, 7);
    }
    // The begin bit wins when both are set: the cloud then sits 20 below the tile, otherwise 20
    // above.
    const bool cloudBelow = (gridType & GRID_CLOUD_BEGIN) != 0;
    if (cloudBelow || (gridType & GRID_CLOUD_END)) {
        tp::Sprite* cloud = BoardSprites::fromFrame("cloud.png");
        cloud->setPosition(tile.x, tile.y + (cloudBelow ? -20 : 20));
        owner->gridLayer->addChild(cloud, 8);
        cloud->runAction(foreverBetween(tp::ScaleTo::create(1.0f, 0.6f), tp::ScaleTo::create(1.0f, 1.0f)));
    }
}
