// Set-up of the HUD tests: the game-screen fixture, with HUDs over boards
// built from small level files with the rules a test names.
#pragma once

#include "Classes/game/GameLayer.h"
#include "support/ScreenFixture.h"

namespace hudtest {

using screentest::levelXml;
using screentest::Rules;

// A move level with the targets 1000 / 2000 / 4000 unless the rules say otherwise.
inline Rules scoreLevel(Rules extra = {}) {
    Rules rules = {{"targetMode", 0}, {"moveLimit", 20}, {"scoreTarget1", 1000}, {"scoreTarget2", 2000},
                   {"scoreTarget3", 4000}};
    rules.insert(rules.end(), extra.begin(), extra.end());
    return rules;
}

class HudFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        data->level = 20;  // a level without a tutorial
    }

    GridObjectArray* board(const Rules& rules) { return levelBoard(rules, "hud test level"); }

    // The game scene as the level start builds it: the board at depth 1, the HUD at depth 2.
    GameLayer* hud(const Rules& rules) {
        GridObjectArray* b = board(rules);
        scene->addChild(b, 1, 8898);
        GameLayer* layer = GameLayer::create(b);
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, 2);
        return layer;
    }

public:
    static tp::Vec2 worldPosition(tp::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
};

}  // namespace hudtest
