// GridObjectArray: the goals of ingredient and gourd levels: which ingredient
// comes next, collecting one on an exit, the gourd flight to the HUD, and
// whether the goal of the target mode is met.
#include <algorithm>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

// --- ingredients and gourds ----------------------------------------------------------

namespace {

constexpr float kGourdFlightSeconds = 1.2f;
// Draws of the ingredient kind before the first kind still short is taken.
constexpr int kKindRounds = 100;

}  // namespace

GameLayer* GridObjectArray::liveGameLayer() const {
    // A HUD that has gone clears getIns, so the board never calls into a destroyed one.
    return hasHud() && gameLayer && GameLayer::getIns() == gameLayer ? gameLayer : nullptr;
}

void GridObjectArray::oneIngredientReached(int row, int column) {
    if (!hasHud() || !isInsideGrid(row, column)) return;
    GridObject* cell = grid[row][column];
    cell->crush();
    if (tp::Sprite* picture = cell->objectImage) {
        picture->runAction(tp::Sequence::create(
            tp::Spawn::create(tp::MoveBy::create(0.2f, tp::Vec2(0, -40)), tp::ScaleTo::create(0.2f, 0)),
            tp::RemoveSelf::create()));
        cell->objectImage = nullptr;
    }
    addScore(COLOR_BOMB, kIngredientPoints, cell->tilePosition());
    for (IngredientKind& kind : ingredientKinds) {
        if (kind.code == cell->color) ++kind.arrived;
    }
    if (GameLayer* hud = liveGameLayer()) {
        // The third kind has no counter on the HUD.
        if (ingredientKinds[0].arrived != 0) hud->changePeach(ingredientKinds[0].arrived);
        if (ingredientKinds[1].arrived != 0) hud->changeXiandan(ingredientKinds[1].arrived);
    }
    playSound("sfx/nut_out1.mp3");
}

bool GridObjectArray::canAddIngredient() const {
    int onBoard = 0;
    for (int row = minRow; row <= maxRow; ++row) {
        for (int column = minCol; column <= maxCol; ++column) {
            const GridObject* cell = grid[row][column];
            // A blasted ingredient keeps its refill mark until it moves, but it still stands on the board.
            if (cell->isIngredient()) ++onBoard;
        }
    }
    return onBoard < numIngredientsOnScreen;
}

int GridObjectArray::getCanAppearIngredientCount() const {
    int missing = 0;
    for (const IngredientKind& kind : ingredientKinds) missing += kind.needed - kind.created;
    return static_cast<uint8_t>(missing);
}

int GridObjectArray::getCanUsedIngredientColor() {
    if (getCanAppearIngredientCount() == 0) {
        tp::logError("GridObjectArray: an ingredient was asked for with none left to create");
        return COLOR_PEACH;
    }
    for (int round = 0; round < kKindRounds; ++round) {
        for (IngredientKind& kind : ingredientKinds) {
            if (kind.created < kind.needed && random_.next() % 10 <= 2) {
                ++kind.created;
                return kind.code;
            }
        }
    }
    for (IngredientKind& kind : ingredientKinds) {
        if (kind.created < kind.needed) {
            ++kind.created;
            return kind.code;
        }
    }
    return COLOR_PEACH;  // created above needed: the count above would have been 0
}

bool GridObjectArray::isAllIngredientsReached() const {
    for (const IngredientKind& kind : ingredientKinds) {
        if (kind.needed > 0 && kind.arrived < kind.needed) return false;
    }
    return true;
}

bool GridObjectArray::isGoalMet() const {
    switch (targetMode) {
        case 0: return true;
        case 1: return jellyLeft <= 0;
        case 2: return isAllIngredientsReached();
        case 3: return gourdCount >= getNeedGourd();
        default: return false;
    }
}

void GridObjectArray::gourdFlyAction(tp::Sprite* picture) {
    GameLayer* hud = liveGameLayer();
    if (picture && hud) {
        const tp::Vec2 start = picture->getParent() ? picture->getParent()->convertToWorldSpace(picture->getPosition())
                                                    : picture->getPosition();
        tp::Sprite* flyer = tp::Sprite::createWithTexture(picture->getTexture(), picture->getTextureRect());
        picture->removeFromParent();
        if (flyer) {
            flyer->setPosition(hud->convertToNodeSpace(start));
            hud->addChild(flyer, 99);
            // Out towards the middle first, so a gourd never flies off the screen's edge.
            const tp::Vec2 bend = start + tp::Vec2(start.x < 320 ? 100.0f : -100.0f, -100.0f);
            tp::BezierConfig curve;
            curve.control1 = hud->convertToNodeSpace(bend);
            curve.control2 = curve.control1;
            curve.end = hud->convertToNodeSpace(hud->getHuluPosition());
            flyer->runAction(tp::Sequence::create(
                tp::EaseIn::create(tp::BezierTo::create(kGourdFlightSeconds, curve), 2.0f),
                tp::FadeOut::create(0.5f), tp::CallFunc::create([this] { getOneGourd(); }), tp::RemoveSelf::create()));
            flyer->runAction(tp::Sequence::create(tp::ScaleTo::create(0.4f, 1.2f), tp::ScaleTo::create(0.4f, 0.8f)));
        }
        playSound("sfx/hulu.mp3");
        ++gourdCount;
    }
    gourdOnBoard = std::max(0, gourdOnBoard - 1);
}

void GridObjectArray::getOneGourd() {
    if (GameLayer* hud = liveGameLayer()) hud->changeHulu(gourdCount);
}
