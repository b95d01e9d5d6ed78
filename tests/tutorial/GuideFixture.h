// Shared set-up of the unlock guide tests: the map fixture's player record,
// sheets, English strings and running scene, with every guide step forgotten
// (the marks live in the process-wide store), plus HUDs over small boards and
// a lookup of the guide on the running scene.
#pragma once

#include <gtest/gtest.h>

#include "Classes/board/GridObject.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/GameScene.h"
#include "Classes/tutorial/BaseGuide.h"
#include "Classes/tutorial/UnlockBaozhuangGuide.h"
#include "Classes/tutorial/UnlockBombGuide.h"
#include "Classes/tutorial/UnlockExtraStepGuide.h"
#include "Classes/tutorial/UnlockHammerGuide.h"
#include "Classes/tutorial/UnlockTiaowenGuide.h"
#include "engine/scene/LabelTTF.h"
#include "tests/map/MapFixture.h"

namespace guidetest {

using screentest::Rules;
using tp::Rect;
using tp::Vec2;

inline const int kAllSteps[] = {1001, 1002, 1003, 1101, 1102, 1201, 1202, 1301, 1302, 1303, 1401};

inline Rules scoreLevel() {
    return {{"targetMode", 0}, {"moveLimit", 20}, {"scoreTarget1", 1000}, {"scoreTarget2", 2000},
            {"scoreTarget3", 4000}};
}

class GuideFixture : public maptest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (int step : kAllSteps) BaseGuide::rollbackStep(step);
        BaseGuide::rollbackStep(0);
    }

    // The game scene as the level start builds it, for `level`, slid in but not yet playing,
    // for a player who has won each level before it: their wins opened the items' slots.
    GameLayer* hud(int level, const Rules& rules = scoreLevel()) {
        for (int won = 1; won < level; ++won) {
            data->level = static_cast<uint16_t>(won);
            data->unlockNextLevel();
        }
        return hudAsRecorded(level, rules);
    }
    // The same over the record as it stands.
    GameLayer* hudAsRecorded(int level, const Rules& rules = scoreLevel()) {
        data->level = static_cast<uint16_t>(level);
        GridObjectArray* board = levelBoard(rules, "guide test level");
        scene->addChild(board, 1, GameScene::kBoardTag);
        GameLayer* layer = GameLayer::create(board);
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, 2);
        if (layer) board->initUI(layer);
        frames(50);  // the board has slid in (0.7 s); play starts much later
        return layer;
    }

    // The guide on the running scene, or null.
    static BaseGuide* guide() {
        tp::Scene* running = tp::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (tp::Node* child : running->getChildren())
            if (auto* g = dynamic_cast<BaseGuide*>(child)) return g;
        return nullptr;
    }

    static std::string textOf(const BaseGuide* g) {
        tp::Node* box = g ? g->getDialogueBox() : nullptr;
        auto* label = box ? dynamic_cast<tp::LabelTTF*>(box->getChildByTag(BaseGuide::kTextTag)) : nullptr;
        return label ? label->getString() : "";
    }

    static Vec2 centreOf(const Rect& r) { return Vec2(r.midX(), r.midY()); }
};

inline void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01f);
}

}  // namespace guidetest
