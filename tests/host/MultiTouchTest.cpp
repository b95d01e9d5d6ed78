// Several fingers (a browser's touch screen, a mouse beside it) reaching the
// touch dispatcher: which touch ids they get and which events are dropped.
#include "host/common/MultiTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/AllTouchesDelegate.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

using namespace tp;

namespace {

// Hears every touch and writes one line a touch: "began 0 (10,20)".
class Listener : public AllTouchesDelegate {
public:
    void onTouchesBegan(const std::vector<Touch*>& touches) override { note("began", touches); }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { note("moved", touches); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { note("ended", touches); }
    void onTouchesCancelled(const std::vector<Touch*>& touches) override { note("cancelled", touches); }
    std::vector<std::string> lines;

private:
    void note(const char* what, const std::vector<Touch*>& touches) {
        for (Touch* touch : touches) {
            // The casts drop the fraction: x = 10 prints as 10, where to_string of a float would
            // give 10.000000.
            lines.push_back(std::string(what) + " " + std::to_string(touch->getId()) + " (" +
                            std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
                            std::to_string(static_cast<int>(touch->getLocation().y)) + ")");
        }
    }
};

class MultiTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher()->addAllTouchesDelegate(&listener_, 0);
        Director::getInstance()->setTouchesEnabled(true);
    }
    void TearDown() override {
        // Cancels while the listener is still registered, so fingers a test left down do not stay
        // active in the dispatcher, which the next test shares.
        touches_.cancelAll();
        // The dispatcher was given a pointer to a fixture member, so it must be removed before
        // that member is destroyed.
        dispatcher()->removeDelegate(&listener_);
        Director::getInstance()->setTouchesEnabled(true);
    }
    static TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }

    using Phase = MultiTouch::Phase;
    MultiTouch touches_;
    Listener listener_;
};

}  // namespace

// Finger 1001 takes id 0 and 1002 takes id 1; 1001's up frees 0, which finger 7 gets while 1002
// still holds 1.
TEST_F(MultiTouchTest, EachFingerIsItsOwnTouchAndALoneFingerIsTouchZero) {
    // Browser identifiers are large and arbitrary; the game sees small ids from 0.
    touches_.touch(Phase::Down, 1001, Vec2(10, 20));
    touches_.touch(Phase::Down, 1002, Vec2(30, 40));
    touches_.touch(Phase::Move, 1002, Vec2(35, 45));
    touches_.touch(Phase::Up, 1001, Vec2(11, 21));
    // The freed id 0 goes to the next finger, not a new one.
    touches_.touch(Phase::Down, 7, Vec2(50, 60));
    touches_.touch(Phase::Up, 1002, Vec2(36, 46));
    touches_.touch(Phase::Up, 7, Vec2(50, 60));
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(listener_.lines, (std::vector<std::string>{"began 0 (10,20)", "began 1 (30,40)", "moved 1 (35,45)",
                                                         "ended 0 (11,21)", "began 0 (50,60)", "ended 1 (36,46)",
                                                         "ended 0 (50,60)"}));
    EXPECT_EQ(touches_.downCount(), 0u);
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

TEST_F(MultiTouchTest, StrayEventsAreDroppedAndARepeatedDownEndsTheTouchInFlight) {
    struct Case {
        const char* name;
        std::vector<std::pair<Phase, long>> events;
        std::vector<std::string> heard;
        std::size_t downAfter;
    };
    // In the repeated down, the first touch ends and frees id 0 before the second takes it; in the
    // cancelled case, the up that follows finds no finger and adds no line.
    const Case cases[] = {
        {"a move with no finger down", {{Phase::Move, 5}}, {}, 0},
        {"an up with no finger down", {{Phase::Up, 5}}, {}, 0},
        {"a cancel with no finger down", {{Phase::Cancel, 5}}, {}, 0},
        {"a second down of the same finger", {{Phase::Down, 5}, {Phase::Down, 5}},
         {"began 0 (1,2)", "ended 0 (1,2)", "began 0 (1,2)"}, 1},
        {"a cancelled finger", {{Phase::Down, 5}, {Phase::Cancel, 5}, {Phase::Up, 5}},
         {"began 0 (1,2)", "cancelled 0 (1,2)"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiTouch touches;
        listener_.lines.clear();
        for (const auto& event : c.events) touches.touch(event.first, event.second, Vec2(1, 2));
        EXPECT_EQ(listener_.lines, c.heard);
        EXPECT_EQ(touches.downCount(), c.downAfter);
        // The repeated-down case leaves a finger down; cancelling frees its touch in the shared
        // dispatcher before this object goes. The line this adds is cleared when the next case
        // starts.
        touches.cancelAll();
    }
}

// Finger 1 went down before the switch, so its touch survives and its up is heard, though not its
// move in between. Finger 2's down was dropped, so its later up is a stray and is dropped too.
TEST_F(MultiTouchTest, NothingReachesTheGameWhileTheDirectorHoldsTouchesBack) {
    touches_.touch(Phase::Down, 1, Vec2(10, 10));
    Director::getInstance()->setTouchesEnabled(false);
    touches_.touch(Phase::Down, 2, Vec2(20, 20));
    touches_.touch(Phase::Move, 1, Vec2(11, 11));
    Director::getInstance()->setTouchesEnabled(true);
    touches_.touch(Phase::Up, 1, Vec2(12, 12));
    touches_.touch(Phase::Up, 2, Vec2(20, 20));
    EXPECT_EQ(listener_.lines, (std::vector<std::string>{"began 0 (10,10)", "ended 0 (12,12)"}));
}

TEST_F(MultiTouchTest, CancellingAllEndsEveryFingerForTheGame) {
    touches_.touch(Phase::Down, 1, Vec2(10, 10));
    touches_.touch(Phase::Down, 2, Vec2(20, 20));
    touches_.cancelAll();
    EXPECT_EQ(touches_.downCount(), 0u);
    // -1 means the finger holds no touch id.
    EXPECT_EQ(touches_.touchIdOf(1), -1);
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
    // Two began and two cancelled; an assert, because the lines below index entries 2 and 3.
    ASSERT_EQ(listener_.lines.size(), 4u);
    // rfind from position 0 tests for a prefix, so the order in which the two fingers are
    // cancelled is left open.
    EXPECT_EQ(listener_.lines[2].rfind("cancelled", 0), 0u);
    EXPECT_EQ(listener_.lines[3].rfind("cancelled", 0), 0u);
}
