// The quit offer over a level in play: giving up ends the level with nothing
// saved, the level's own end waits while the offer is open (so no second
// result dialog stacks), and the time warning stops on every way out.
#include <gtest/gtest.h>

#include "Classes/game/EndLayer.h"
#include "Classes/game/LoseLayer.h"
#include "ResultFixture.h"
#include "engine/scene/Scene.h"

namespace {

using resulttest::ResultFixture;
using resulttest::Rules;

constexpr const char* kWarning = "sfx/time_warning.mp3";

class QuitOfferTest : public ResultFixture {
protected:
    // A level in play at once (slide-in and banner cut), its score above target 1.
    GridObjectArray* playing(const Rules& rules) {
        GridObjectArray* made = board(rules);
        made->gridLayer->stopAllActions();
        made->gridLayer->setPosition(0, 0);
        made->excuteStart();
        made->score = 5000;
        frames(1);
        return made;
    }
    // The HUD's back button, as a finger presses it; the offer slides in.
    EndLayer* openQuitOffer(GridObjectArray* owner) {
        tap(widget(owner->gameLayer, "Button_back"));
        EndLayer* offer = EndLayer::getIns();
        EXPECT_NE(offer, nullptr);
        EXPECT_TRUE(offer && offer->isQuitMode());
        seconds(0.5f);
        return offer;
    }
    static std::vector<tp::AudioRecord> warnings(tp::AudioRecord::Kind kind) {
        std::vector<tp::AudioRecord> found;
        for (const tp::AudioRecord& r : tp::AudioEngine::getInstance()->getRecorder().records())
            if (r.kind == kind && (kind != tp::AudioRecord::Kind::PlayEffect || r.path == kWarning)) found.push_back(r);
        return found;
    }
    bool winSaved() const {
        const int level = data->level;
        return data->isLevelUnlock(level + 1) || data->getLevelStarCount(level) > 0 || data->getMaxScore(level) > 0;
    }
};

TEST_F(QuitOfferTest, GivingUpATimeLevelStopsItsClockAndSavesNoWinWhenTheTimeWouldHaveRunOut) {
    GridObjectArray* owner = playing(resulttest::rules(0, 0, 12));
    seconds(3.0f);  // 9 s left: the warning plays
    ASSERT_EQ(warnings(tp::AudioRecord::Kind::PlayEffect).size(), 1u);
    tap(widget(openQuitOffer(owner), "Button_end"));
    frames(1);
    const short left = owner->getLeftTime();
    EXPECT_EQ(warnings(tp::AudioRecord::Kind::StopEffect).size(), 1u) << "giving up stops the warning";
    // Long past 0 s: the clock stood still and no end of the level came.
    seconds(15.0f);
    EXPECT_EQ(owner->getLeftTime(), left);
    EXPECT_EQ(tp::Director::getInstance()->getRunningScene(), scene) << "no win screen";
    EXPECT_EQ(childrenOf<LoseLayer>(owner).size(), 1u);
    EXPECT_TRUE(childrenOf<EndLayer>(owner).empty());
    EXPECT_FALSE(winSaved());
    EXPECT_EQ(warnings(tp::AudioRecord::Kind::PlayEffect).size(), 1u) << "and the warning never comes back";
}

TEST_F(QuitOfferTest, WhileTheOfferIsOpenTheLevelsEndWaitsForTheChoice) {
    struct Case {
        const char* name;
        Rules rules;
        int level;
        bool won;  // the end that follows "keep playing": a won level, or the continue offer
    };
    const Case cases[] = {
        {"the time runs out", resulttest::rules(0, 0, 3), 20, true},
        {"the last move's cascade ends", resulttest::rules(0, 20), 30, false},
    };
    for (const Case& c : cases) {
        data->level = static_cast<uint16_t>(c.level);
        GridObjectArray* owner = playing(c.rules);
        if (!c.won) owner->score = 0;
        EndLayer* offer = openQuitOffer(owner);
        if (!owner->isTimeLevel()) {
            // The last move is spent; its cascade ends in the end check.
            owner->setLeftMove(0);
            owner->turnEnd(nullptr);
        }
        seconds(5.0f);
        EXPECT_FALSE(owner->levelFinished) << c.name;
        ASSERT_EQ(childrenOf<EndLayer>(owner).size(), 1u) << c.name << ": one result dialog at a time";
        EXPECT_EQ(EndLayer::getIns(), offer) << c.name;
        EXPECT_FALSE(winSaved()) << c.name;
        // "Keep playing": now the end is decided, behind no other dialog.
        tap(widget(offer, "Button_revive"));
        seconds(4.0f);
        EXPECT_TRUE(owner->levelFinished) << c.name;
        EXPECT_EQ(winSaved(), c.won) << c.name;
        if (!c.won) {
            ASSERT_NE(EndLayer::getIns(), nullptr) << c.name;
            EXPECT_FALSE(EndLayer::getIns()->isQuitMode()) << c.name << ": the continue offer, alone";
            EXPECT_EQ(childrenOf<EndLayer>(owner).size(), 1u) << c.name;
        }
        tp::Director::getInstance()->reset();
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
}

TEST_F(QuitOfferTest, LeavingALevelInItsLastTenSecondsStopsTheWarning) {
    // Giving up, or any other scene taking over (the map, a replay, the quit box's exit).
    for (const bool giveUp : {true, false}) {
        const char* name = giveUp ? "give up" : "another scene";
        GridObjectArray* owner = playing(resulttest::rules(0, 0, 12));
        owner->retain();
        seconds(3.0f);
        const std::vector<tp::AudioRecord> started = warnings(tp::AudioRecord::Kind::PlayEffect);
        ASSERT_EQ(started.size(), 1u) << name;
        if (giveUp) {
            tap(widget(openQuitOffer(owner), "Button_end"));
        } else {
            tp::Director::getInstance()->replaceScene(tp::Scene::create());
        }
        frames(2);
        const std::vector<tp::AudioRecord> stopped = warnings(tp::AudioRecord::Kind::StopEffect);
        ASSERT_EQ(stopped.size(), 1u) << name;
        EXPECT_EQ(stopped[0].id, started[0].id) << name;
        owner->release();
        tp::Director::getInstance()->reset();
        tp::AudioEngine::getInstance()->getRecorder().clear();
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
}

}  // namespace
