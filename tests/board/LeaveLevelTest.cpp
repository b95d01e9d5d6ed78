// Leaving a level at any moment: during its opening banner, a cascade, the
// finale's leftover moves or their chain of stripes, the result banner, the
// board's slide-out or the win screen's cross-fade. The board's timers and
// actions end with its scene: nothing of it plays, saves or logs afterwards
// (and under ASan nothing reaches the freed board).
#include <gtest/gtest.h>

#include "TurnTestSupport.h"
#include "engine/director/TransitionScene.h"

namespace {

using boardtest::Properties;
using boardtest::TurnFixture;

Properties rules(int mode, int moveLimit) {
    return {{"numberOfColours", 5}, {"targetMode", mode},   {"moveLimit", moveLimit}, {"scoreTarget1", 1000},
            {"scoreTarget2", 2000}, {"scoreTarget3", 4000}, {"randomSeed", 7}};
}

class LeaveLevelTest : public TurnFixture {};

TEST_F(LeaveLevelTest, NothingOfALevelLeftMidwayRunsAfterwards) {
    enum class Start { Opening, Swap, LeftoverMoves, Result, Win };
    struct Case {
        const char* when;
        Start start;
        float after;  // seconds from the start to the leaving
    } cases[] = {
        {"the opening banner coming in", Start::Opening, 1.0f},
        {"the opening banner going out", Start::Opening, 2.3f},
        {"a cascade", Start::Swap, 0.35f},
        {"the leftover moves turning into stripes", Start::LeftoverMoves, 0.5f},
        {"the chain of fired stripes", Start::LeftoverMoves, 1.4f},
        {"the result banner", Start::Result, 0.5f},
        {"the board sliding out", Start::Result, 1.8f},
        // From the start of the win screen's cross-fade (0.2 s).
        {"the win screen's cross-fade starting", Start::Win, 0},
        {"the win screen's cross-fade midway", Start::Win, 0.1f},
        {"the win screen's stars", Start::Win, 0.5f},
    };
    for (const Case& c : cases) {
        for (const bool toAnotherLevel : {false, true}) {
            SCOPED_TRACE(testing::Message() << "left during " << c.when << (toAnotherLevel ? " for a level" : ""));
            data->level = 20;
            GridObjectArray* board = nullptr;
            switch (c.start) {
            case Start::Opening:
                board = play(boardtest::levelXml(rules(0, 20), boardtest::fullBoard()), false);
                break;
            case Start::Swap:
                // The first row's left pair in a full random board; any swap starts the turn.
                board = play(rules(0, 20));
                drag(board, 4, 4, tp::Vec2(40, 0));
                break;
            case Start::LeftoverMoves:
                board = play(rules(1, 20));
                board->jellyLeft = 0;
                board->score = 1500;
                board->setLeftMove(5);
                board->levelFinishCheck();
                break;
            case Start::Result:
            case Start::Win:
                board = play(rules(0, 20));
                board->score = c.start == Start::Win ? 2500 : 500;
                board->setLeftMove(0);
                board->levelFinishCheck();
                break;
            }
            ASSERT_NE(board, nullptr);
            if (c.start == Start::Win) {
                auto fading = [] {
                    return dynamic_cast<tp::TransitionScene*>(tp::Director::getInstance()->getRunningScene()) != nullptr;
                };
                for (int frame = 0; frame < 600 && !fading(); ++frame) frames(1);
                ASSERT_TRUE(fading()) << "the win screen never came";
            }
            seconds(c.after);
            const int starsBefore = data->getLevelStarCount(20);
            tp::Scene* next = tp::Scene::create();
            if (toAnotherLevel) {
                tp::TmxMap* map = tp::TmxMap::createWithXml(boardtest::levelXml(rules(0, 20), boardtest::fullBoard()),
                                                            "next level");
                next = GameScene::createFromMap(map, 0, data);
            }
            tp::Director::getInstance()->replaceScene(next);
            frames(1);
            ASSERT_EQ(tp::Director::getInstance()->getRunningScene(), next);
            takeSounds();
            errors.clear();
            // The next level's own opening plays; the left one's sounds would be others.
            seconds(8);
            for (const std::string& sound : takeSounds()) {
                EXPECT_TRUE(toAnotherLevel && sound.find("swoop") != std::string::npos)
                    << sound << " played after leaving";
            }
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(data->getLevelStarCount(20), starsBefore);
            tp::Director::getInstance()->reset();
        }
    }
}

}  // namespace
