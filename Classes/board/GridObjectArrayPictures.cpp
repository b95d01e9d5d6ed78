// GridObjectArray: piece pictures, lattice tiles and the inner corners of holes.
#include "Classes/board/GridObjectArray.h"

#include <string>

#include "Classes/board/BoardSprites.h"
#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Texture.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

// Turns board data into sprites: a piece gets its picture from its color code, and a lattice tile
// or hole corner gets its art from which of its eight neighbours are playing cells.
// objectCreateImage splits the code into color and kind, stores the sprite in the cell, then adds
// badges and the shine of special kinds. Lattice and corner art both rest on latticeMask, read in
// opposite senses, so its bit numbering must stay in step with the rule and corner tables. Gourds
// and hole corners hang on batch nodes, other pieces on gridLayer.
const char* const kColorFiles[kColorCount] = {"purple", "green", "orange", "blue", "red", "yellow"};
// colorBatch and gourdBatch are in sheet order (blue, green, orange, purple, red, yellow).
const int kBatchOfColor[kColorCount] = {3, 1, 2, 0, 4, 5};

// Plays frames first..last over `seconds`, rests `pause` seconds, for ever; nothing if the frames are missing.
void runFramesForever(FrameAnimations& animations, tp::Node* node, const char* format, int first, int last,
                      float seconds, float pause) {
    // The still frame set by the caller stays on show when the animation is missing, because
    // nothing is run on the node then.
    tp::ActionInterval* frames = animations.animate(format, first, last, seconds);
    if (!frames) return;
    if (pause > 0) frames = tp::Sequence::create(frames, tp::DelayTime::create(pause));
    node->runAction(tp::RepeatForever::create(frames));
}

bool hasBits(unsigned mask, std::initializer_list<int> bits) {
    for (int bit : bits) {
        if (!(mask & (1u << bit))) return false;
    }
    return true;
}

// The first lattice rule whose bits are all set picks the tile; the last is the plain inner tile.
struct LatticeRule {
    std::initializer_list<int> bits;
    float x, y;
};
// Order matters: the five-bit rules must precede the three-bit ones, since {0, 1, 3} is contained
// in {0, 1, 2, 3, 5} and would otherwise win. Bits are 3 * dr + dc, so 1 is above, 3 left, 5 right
// and 7 below; 4, the cell itself, is not used.
const LatticeRule kLatticeRules[] = {
    {{0, 1, 2, 3, 5}, 70, 76},   {{0, 1, 3, 6, 7}, 0, 152},  {{1, 2, 5, 7, 8}, 140, 152},
    {{3, 5, 6, 7, 8}, 70, 228},  {{0, 1, 3}, 0, 76},         {{1, 2, 5}, 140, 76},
    {{5, 7, 8}, 140, 228},       {{3, 6, 7}, 0, 228},
};

}  // namespace

// With holeSense false a bit marks a neighbour that is not playing, with true one that is. A null
// neighbour counts as not playing, so the board's edge looks like a hole.
unsigned GridObjectArray::latticeMask(int row, int column, bool holeSense) const {
    unsigned mask = 0;
    for (int dr = 0; dr < 3; ++dr) {
        for (int dc = 0; dc < 3; ++dc) {
            if (dr == 1 && dc == 1) continue;
            const GridObject* neighbour = cellAt(row - 1 + dr, column - 1 + dc);
            const bool playing = neighbour && (neighbour->gridType & GRID_GRID);
            if (playing == holeSense) mask |= 1u << (3 * dr + dc);
        }
    }
    return mask;
}

// For example, a cell with nothing playing above it or to its left has bits 0, 1, 2, 3 and 6. The
// five-bit rules all fail for want of 5 or 7, and {0, 1, 3} gives the tile at (0, 76).
tp::Rect GridObjectArray::getGridImageRect(int row, int column) const {
    const unsigned mask = latticeMask(row, column, false);
    for (const LatticeRule& rule : kLatticeRules) {
        if (hasBits(mask, rule.bits)) return tp::Rect(rule.x, rule.y, kCellWidth, kCellHeight);
    }
    return tp::Rect(70, 152, kCellWidth, kCellHeight);
}

void GridObjectArray::addGridCorner(int row, int column, tp::Vec2 point) {
    const unsigned mask = latticeMask(row, column, true);
    struct Corner {
        int a, b;
        float rotation;
        bool flipX;
    };
    // Each entry needs playing cells on two adjoining sides; one piece of art is turned and
    // mirrored to serve all four corners. A hole enclosed on every side matches all four and gets
    // four sprites at the same point.
    static const Corner kCorners[] = {{1, 3, 180, true}, {1, 5, 180, false}, {3, 7, 0, false}, {5, 7, 0, true}};
    tp::Texture* texture = latticeBatch ? latticeBatch->getTexture() : nullptr;
    for (const Corner& corner : kCorners) {
        if (!hasBits(mask, {corner.a, corner.b})) continue;
        tp::Sprite* sprite = BoardSprites::fromTexture(texture, tp::Rect(0, 0, kCellWidth, kCellHeight));
        if (texture) texture->setAliased(true);
        sprite->setRotation(corner.rotation);
        sprite->setFlipX(corner.flipX);
        sprite->setPosition(point);
        if (latticeBatch) latticeBatch->addChild(sprite);
    }
}

void GridObjectArray::objectCreateImage(GridObject* cell, bool timePiece, bool countdown) {
    const int code = cell->color;
    const int kind = code % 100;
    // The code is color times 100 plus kind: 301 gives color 3, blue, and kind 1. The bound on
    // code / 100 keeps the index inside kColorFiles and kBatchOfColor.
    const bool colored = code >= 1 && code <= kLastColoredCode && code / 100 < kColorCount;
    tp::Sprite* picture = nullptr;
    if (colored && kind == KIND_GOURD) {
        // The color index must be translated for the batches: blue is 3 in kColorFiles but 0 in
        // sheet order.
        tp::SpriteBatchNode* batch = gourdBatch[kBatchOfColor[code / 100]];
        picture = BoardSprites::fromTexture(batch ? batch->getTexture() : nullptr);
        if (batch) batch->addChild(picture);
    } else if (colored) {
        const std::string file = std::string("textures/") + kColorFiles[code / 100] +
                                 (kind == KIND_NORMAL && timePiece ? "_t.png" : ".png");
        picture = BoardSprites::fromFile(file);
    } else if (code == COLOR_BOMB) {
        picture = BoardSprites::fromFile("textures/bomb.png");
        tp::Sprite* glow = BoardSprites::fromFrame("bomb1.png");
        glow->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
        picture->addChild(glow);
        runFramesForever(frameAnimations, glow, "bomb%d.png", 2, 10, 1.2f, 0);
    } else if (code == COLOR_PEACH) {
        picture = BoardSprites::fromFile("textures/peach.png");
    } else if (code == COLOR_XIANDAN) {
        picture = BoardSprites::fromFile("textures/xiandan.png");
    } else if (code == COLOR_LICORICE) {
        picture = BoardSprites::fromFile("textures/licorice.png");
    } else {
        // The third ingredient has no art: it is a piece all the same, drawn as nothing.
        picture = tp::Sprite::create();
    }
    cell->objectImage = picture;

    if (timePiece) {
        // The kind is taken from uncolored codes too, so the remainder alone does not prove a
        // normal piece. A time piece of another sort carries no tag and adds its time at once.
        if (kind == KIND_NORMAL && colored) {
            picture->setTag(kTimePieceTag);
        } else {
            addTime(5);
        }
    } else if (countdown) {
        picture->setTag(kCountdownPieceTag);
        tp::Sprite* clock = BoardSprites::fromFrame("clock.png");
        clock->setScale(0.8f);
        clock->setPosition(25, 25);
        picture->addChild(clock, 1, kClockTag);
        if (tp::LabelTTF* turns = tp::LabelTTF::create(std::to_string(pepperTurns), "Arial", 30)) {
            turns->setColor(tp::Color3B(0, 0, 0));
            turns->setPosition(clock->getContentSize().width / 2, clock->getContentSize().height / 2);
            // The label reuses kClockTag one level down, so the same tag finds the clock under the
            // picture and then the number under the clock.
            clock->addChild(turns, 1, kClockTag);
        }
    }
    // A gourd was already given its parent with the batch, so it must not be added to gridLayer as
    // well.
    if (!(colored && kind == KIND_GOURD)) {
        gridLayer->addChild(picture, 5);
        addPieceDecoration(cell);
    }
}

void GridObjectArray::addPieceDecoration(GridObject* cell) { decoratePiece(cell->objectImage, cell->color); }

// Works from a picture and a code alone, without a cell. Null pictures, uncolored codes and kinds
// other than stripes and wrappers are left as they are.
void GridObjectArray::decoratePiece(tp::Sprite* picture, int code) {
    if (!picture || code < 1 || code > kLastColoredCode) return;
    const int kind = code % 100;
    const bool striped = kind == KIND_ROW_STRIPE || kind == KIND_COL_STRIPE;
    if (!striped && kind != KIND_WRAPPER) return;
    const char* frame = striped ? "light1.png" : "wrapper1.png";
    tp::Sprite* shine = BoardSprites::fromFrame(frame);
    shine->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    // The light runs across a row stripe, so its picture turns to lie along the row.
    if (kind == KIND_ROW_STRIPE) shine->setRotation(90);
    picture->addChild(shine);
    if (striped) {
        // One round lasts 2.5 seconds: six frames in 1.0, then a rest of 1.5 on the last frame.
        runFramesForever(frameAnimations, shine, "light%d.png", 1, 6, 1.0f, 1.5f);
    } else {
        runFramesForever(frameAnimations, shine, "wrapper%d.png", 1, 8, 1.2f, 1.5f);
    }
}
