#include "Classes/shell/StateReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "Classes/frontend/KTUILayer.h"
#include "Classes/game/WinLayer.h"
#include "Classes/map/LevelMenuItem.h"
#include "Classes/map/PathLayer.h"
#include "Classes/shell/Localized.h"
#include "Classes/game/GameScene.h"
#include "Classes/shell/BaseUI.h"
#include "Classes/tutorial/BaseGuide.h"
#include "Classes/tutorial/KTTeachLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

namespace {

template <typename T>
T* findChild(tp::Node* parent) {
    for (tp::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

std::string className(const tp::Node& node) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(node).name();
}

// Every dialog in drawing order, so the top one comes last.
void collectDialogs(tp::Node* node, Json::Value& out) {
    node->sortAllChildren();
    for (tp::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<BaseUI*>(child)) out.append(className(*child));
        collectDialogs(child, out);
    }
}

// Every named widget on screen that a finger can press (buttons, check boxes, the HUD's item
// pictures), with its centre in design points, so a script can press one by name.
void collectButtons(tp::Node* node, Json::Value& out) {
    node->sortAllChildren();
    for (tp::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        auto* widget = dynamic_cast<tp::Widget*>(child);
        const bool pressable = widget && !widget->getName().empty() &&
                               (widget->isTouchEnabled() || dynamic_cast<tp::ImageView*>(widget));
        if (pressable) {
            const tp::Size size = widget->getContentSize();
            const tp::Vec2 centre = widget->convertToWorldSpace(tp::Vec2(size.width / 2, size.height / 2));
            Json::Value button(Json::objectValue);
            button["name"] = widget->getName();
            button["x"] = centre.x;
            button["y"] = centre.y;
            out.append(button);
        }
        collectButtons(child, out);
    }
}

Json::Value point(tp::Vec2 p) {
    Json::Value out(Json::objectValue);
    out["x"] = p.x;
    out["y"] = p.y;
    return out;
}

// The board as it stands: its counters, its busy flags and every cell.
void describeBoard(const GridObjectArray& board, Json::Value& state) {
    state["score"] = board.score;
    state["movesLeft"] = board.getLeftMove();
    state["timeLeft"] = board.getLeftTime();
    state["targetMode"] = board.targetMode;
    state["jellyLeft"] = board.jellyLeft;
    state["gourdCount"] = board.gourdCount;
    int arrived = 0;
    for (const GridObjectArray::IngredientKind& kind : board.ingredientKinds) arrived += kind.arrived;
    state["ingredientsArrived"] = arrived;
    state["levelFinished"] = board.levelFinished;
    state["crushRunning"] = board.crushRunning;
    state["actionRunning"] = board.actionRunning;
    state["still"] = board.isStill();
    state["combo"] = board.combo;
    state["minRow"] = board.minRow;
    state["maxRow"] = board.maxRow;
    state["minCol"] = board.minCol;
    state["maxCol"] = board.maxCol;
    Json::Value cells(Json::arrayValue);
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            const GridObject* cell = board.grid[row][column];
            Json::Value out(Json::objectValue);
            out["grid"] = cell->gridImage != nullptr;
            out["code"] = cell->objectImage ? Json::Value(cell->color) : Json::Value(Json::nullValue);
            out["jelly"] = cell->doubleJellyImage ? 2 : (cell->jellyImage ? 1 : 0);
            out["lock"] = cell->lockImage != nullptr;
            out["cream"] = cell->creamImage != nullptr;
            out["chocolate"] = cell->chocolateImage != nullptr;
            out["pendingBomb"] = cell->pendingBomb;
            // Moves left on a countdown piece; null for every other cell.
            const int countdown = board.getCountdownNumber(row, column);
            out["countdown"] = countdown >= 0 ? Json::Value(countdown) : Json::Value(Json::nullValue);
            cells.append(out);
        }
    }
    state["cells"] = cells;
    // Where the cells stand in design points: cell (row, column) is centred at
    // (x + column × width, y − row × height), so a script can touch one as a finger would.
    Json::Value geometry = point(board.getCellPosition(0, 0));
    geometry["width"] = GridObjectArray::kCellWidth;
    geometry["height"] = GridObjectArray::kCellHeight;
    state["cellGeometry"] = geometry;
}

// The map's open level buttons on screen, with their centres and the stars the record holds,
// since they are no named widgets; a script taps a level and reads the progress from here.
void describeMap(const PathLayer& map, Json::Value& state) {
    Json::Value levels(Json::arrayValue);
    const tp::Director* director = tp::Director::getInstance();
    const tp::Vec2 origin = director->getVisibleOrigin();
    const tp::Rect visible(origin.x, origin.y, director->getVisibleSize().width, director->getVisibleSize().height);
    for (int level = 1; level <= LevelCatalog::kLevelCount; ++level) {
        const LevelMenuItem* button = map.getLevelButton(level);
        if (!button || !button->isVisible() || !button->isEnabled()) continue;
        const tp::Size size = button->getContentSize();
        const tp::Vec2 centre = button->convertToWorldSpace(tp::Vec2(size.width / 2, size.height / 2));
        if (!visible.containsPoint(centre)) continue;
        Json::Value out = point(centre);
        out["level"] = level;
        out["stars"] = map.getPlayData() ? map.getPlayData()->getLevelStarCount(level) : 0;
        levels.append(out);
    }
    state["levels"] = levels;
}

// The lesson overlay and the unlock guide on screen, with their steps, so a
// script can tell why a touch did not reach the board; null when none is up.
void describeTutorials(tp::Scene* scene, Json::Value& state) {
    state["teach"] = Json::Value(Json::nullValue);
    state["guide"] = Json::Value(Json::nullValue);
    if (!scene) return;
    if (auto* teach = dynamic_cast<KTTeachLayer*>(scene->getChildByTag(KTTeachLayer::kTag))) {
        Json::Value out(Json::objectValue);
        out["step"] = teach->getStep();
        // The swap the pointing hand shows, so a script (or a browser test) can make it as a player would.
        KTTeachLayer::Step step;
        if (KTTeachLayer::stepOf(teach->getStep(), step) && step.hand) {
            out["from"] = point(step.handFrom);
            out["to"] = point(step.handTo);
        }
        state["teach"] = out;
    }
    if (BaseGuide* guide = findChild<BaseGuide>(scene)) {
        Json::Value out(Json::objectValue);
        out["name"] = className(*guide);
        out["step"] = guide->getCurrentStep();
        state["guide"] = out;
    }
}

}  // namespace

const char* StateReport::screenName() {
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    if (!scene) return "none";
    if (dynamic_cast<tp::TransitionScene*>(scene)) return "transition";
    if (findChild<KTUILayer>(scene)) return "start";
    if (GameScene::boardOf(scene)) return "game";
    if (findChild<PathLayer>(scene)) return "map";
    if (findChild<WinLayer>(scene)) return "win";
    return "none";
}

Json::Value StateReport::describe() {
    Json::Value state(Json::objectValue);
    state["screen"] = screenName();
    state["language"] = localized("language");  // "english" or "chinese": the string file in use
    state["level"] = 0;
    if (tp::Scene* scene = tp::Director::getInstance()->getRunningScene())
        if (const PathLayer* map = findChild<PathLayer>(scene)) describeMap(*map, state);
    if (const GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene())) {
        state["level"] = board->playData ? board->playData->level : 0;
        describeBoard(*board, state);
    }
    state["frame"] = static_cast<Json::UInt64>(tp::Director::getInstance()->getTotalFrames());
    // The player left the game (the quit box's "yes"): frames no longer advance.
    state["ended"] = tp::Director::getInstance()->isEnded();
    Json::Value dialogs(Json::arrayValue);
    if (tp::Scene* scene = tp::Director::getInstance()->getRunningScene()) collectDialogs(scene, dialogs);
    state["dialogs"] = dialogs;
    Json::Value buttons(Json::arrayValue);
    if (tp::Scene* scene = tp::Director::getInstance()->getRunningScene()) collectButtons(scene, buttons);
    state["buttons"] = buttons;
    describeTutorials(tp::Director::getInstance()->getRunningScene(), state);
    Json::Value sounds(Json::arrayValue);
    for (const std::string& name : tp::AudioEngine::getInstance()->takePlayedEffects()) sounds.append(name);
    state["sounds"] = sounds;
    return state;
}
