/*
 * Drives a TouchDispatcher by hand with began, moved, ended and cancelled events and compares the
 * calls its delegates receive with an expected log. Targeted delegates get one call per touch and
 * must claim it in began to hear the rest; all-touches delegates get one call per event with every
 * touch left for them. Both kinds share one priority order, lower numbers first, and a swallowing
 * claimer hides its touch from those behind it. Hooks on the targeted delegate let a test add,
 * remove or free delegates while an event is being delivered.
 */
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/AllTouchesDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/input/Touch.h"

using namespace tp;

namespace {

using Log = std::vector<std::string>;

// A targeted delegate that writes "name.phase#id" for every call it gets.
class Targeted : public TargetedTouchDelegate {
public:
    Targeted(Log* log, std::string name, bool claims = true) : claims_(claims), log_(log), name_(std::move(name)) {}
    bool onTouchBegan(Touch* t) override {
        write("began", t);
        // Runs before claims_ is read, so a hook can decide touch by touch whether this delegate
        // claims.
        if (onBegan) onBegan(t);
        return claims_;
    }
    void onTouchMoved(Touch* t) override { write("moved", t); }
    void onTouchEnded(Touch* t) override {
        // Logged before the hook runs, because the hook may free this object; no member may be
        // used after it.
        write("ended", t);
        if (onEnded) onEnded(t);
    }
    void onTouchCancelled(Touch* t) override { write("cancelled", t); }

    std::function<void(Touch*)> onBegan, onEnded;
    bool claims_;

private:
    void write(const char* phase, Touch* t) { log_->push_back(name_ + "." + phase + "#" + std::to_string(t->getId())); }
    Log* log_;
    std::string name_;
};

// An all-touches delegate that writes "name.phase#id,id" per call.
class AllTouches : public AllTouchesDelegate {
public:
    AllTouches(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    void onTouchesBegan(const std::vector<Touch*>& ts) override { write("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { write("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { write("ended", ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts) override { write("cancelled", ts); }
    // Locations as each call saw them (the touches themselves are gone once they end).
    std::vector<std::vector<Vec2>> sets;

private:
    void write(const char* phase, const std::vector<Touch*>& ts) {
        std::string ids;
        // The comma goes in front of every id but the first, so touches 1 and 2 give "1,2".
        for (Touch* t : ts) ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
        log_->push_back(name_ + "." + phase + "#" + ids);
        sets.emplace_back();
        // Copies the positions out during the call, as the Touch pointers can't be kept for a
        // later comparison.
        for (Touch* t : ts) sets.back().push_back(t->getLocation());
    }
    Log* log_;
    std::string name_;
};

// A whole touch in two events, with no move between them, that leaves nothing active behind.
void tap(TouchDispatcher& d, int id, Vec2 at = Vec2(10, 10)) {
    d.touchesBegan({id}, {at});
    d.touchesEnded({id}, {at});
}

}  // namespace

TEST(TouchDispatcher, PriorityAndSwallowingDecideWhoHearsATap) {
    struct Setup {
        const char* name;
        int priority;
        bool swallows;
        bool claims;
    };
    struct Case {
        const char* what;
        std::vector<Setup> delegates;  // in order of registration
        Log expected;
    };
    const Case cases[] = {
        {"a swallowing claimer stops the touch",
         {{"a", 0, true, true}, {"b", 1, false, true}},
         {"a.began#1", "a.ended#1"}},
        {"a lower number goes first, whatever the registration order",
         {{"late", 5, true, true}, {"early", -5, true, true}},
         {"early.began#1", "early.ended#1"}},
        {"non-swallowing claimers pass the touch on",
         {{"a", 0, false, true}, {"b", 1, true, true}, {"c", 2, false, true}},
         {"a.began#1", "b.began#1", "a.ended#1", "b.ended#1"}},
        {"swallowing only matters for a claimer",
         {{"a", 0, true, false}, {"b", 1, true, true}},
         {"a.began#1", "b.began#1", "b.ended#1"}},
        {"equal priorities go in registration order",
         {{"x", 3, false, true}, {"y", 3, false, true}, {"z", 3, false, true}},
         {"x.began#1", "y.began#1", "z.began#1", "x.ended#1", "y.ended#1", "z.ended#1"}},
        {"negative priorities sort below zero",
         {{"zero", 0, false, true}, {"curtain", -999, false, true}, {"buttons", -1000, false, true}},
         {"buttons.began#1", "curtain.began#1", "zero.began#1", "buttons.ended#1", "curtain.ended#1", "zero.ended#1"}},
    };
    for (const Case& c : cases) {
        Log log;
        TouchDispatcher d;
        // The dispatcher is given raw pointers, so each delegate is allocated on its own: its
        // address stays the same when the vector grows.
        std::vector<std::unique_ptr<Targeted>> delegates;
        for (const Setup& s : c.delegates) {
            delegates.push_back(std::make_unique<Targeted>(&log, s.name, s.claims));
            d.addTargetedDelegate(delegates.back().get(), s.priority, s.swallows);
        }
        tap(d, 1);
        EXPECT_EQ(log, c.expected) << c.what;
        // A touch must be forgotten once it ends, whether it was claimed, swallowed or passed on.
        EXPECT_EQ(d.activeTouchCount(), 0u) << c.what;
    }
}

TEST(TouchDispatcher, OnlyAClaimInBeganBringsTheRestOfTheTouch) {
    Log log;
    TouchDispatcher d;
    Targeted picky(&log, "picky", false);
    d.addTargetedDelegate(&picky, 0, true);

    d.touchesBegan({1}, {Vec2(0, 0)});
    picky.claims_ = true;  // too late for touch 1
    // Touch 1 was refused in began, so neither its move nor its end may be logged, whatever
    // claims_ says now. Touch 2 begins after the change and is heard through to its cancel.
    d.touchesMoved({1}, {Vec2(5, 0)});
    d.touchesEnded({1}, {Vec2(5, 0)});
    d.touchesBegan({2}, {Vec2(0, 0)});
    d.touchesMoved({2}, {Vec2(5, 0)});
    d.touchesCancelled({2}, {Vec2(5, 0)});

    EXPECT_EQ(log, (Log{"picky.began#1", "picky.began#2", "picky.moved#2", "picky.cancelled#2"}));
}

TEST(TouchDispatcher, TouchKeepsItsStartAndPreviousLocation) {
    TouchDispatcher d;
    std::vector<Vec2> seen;  // location, previous, start at each move
    struct Mover : TargetedTouchDelegate {
        std::vector<Vec2>* seen;
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* touch) override {
            seen->push_back(touch->getLocation());
            seen->push_back(touch->getPreviousLocation());
            seen->push_back(touch->getStartLocation());
        }
    } mover;
    mover.seen = &seen;
    d.addTargetedDelegate(&mover, 0, true);
    d.touchesBegan({7}, {Vec2(100, 200)});
    d.touchesMoved({7}, {Vec2(110, 200)});
    d.touchesMoved({7}, {Vec2(130, 190)});
    ASSERT_EQ(seen.size(), 6u);
    // Three entries per move. The previous location follows the last event, (100, 200) and then
    // (110, 200), while the start stays at (100, 200).
    EXPECT_EQ(seen[0], Vec2(110, 200));
    EXPECT_EQ(seen[1], Vec2(100, 200));
    EXPECT_EQ(seen[2], Vec2(100, 200));
    EXPECT_EQ(seen[3], Vec2(130, 190));
    EXPECT_EQ(seen[4], Vec2(110, 200));
    EXPECT_EQ(seen[5], Vec2(100, 200));
}

TEST(TouchDispatcher, RemovingWhileDispatchingStopsCallsAtOnceAndAddingWaits) {
    Log log;
    TouchDispatcher d;
    Targeted first(&log, "first");
    auto second = std::make_unique<Targeted>(&log, "second");
    Targeted newcomer(&log, "newcomer");
    d.addTargetedDelegate(&first, 0, false);
    d.addTargetedDelegate(second.get(), 1, false);

    // first drops second (which goes away at once) and adds a delegate that would come first.
    first.onBegan = [&](Touch*) {
        // Second is still due to hear this same touch when it is removed and freed, so the
        // dispatcher has to check for removal before each call and not only between events.
        d.removeDelegate(second.get());
        second.reset();
        d.addTargetedDelegate(&newcomer, -10, false);
        // Comes last, since clearing the hook destroys the lambda that is running along with its
        // captures.
        first.onBegan = nullptr;
    };
    d.touchesBegan({1}, {Vec2(0, 0)});
    EXPECT_TRUE(d.isRegistered(&newcomer));
    // The newcomer is registered by now but never had the began of touch 1, so only first hears
    // its end. From touch 2 on, its priority of -10 puts it in front.
    d.touchesEnded({1}, {Vec2(0, 0)});
    tap(d, 2);

    EXPECT_EQ(log, (Log{"first.began#1", "first.ended#1", "newcomer.began#2", "first.began#2", "newcomer.ended#2",
                        "first.ended#2"}));
}

TEST(TouchDispatcher, DelegateMayRemoveItselfFromItsOwnHandler) {
    Log log;
    TouchDispatcher d;
    auto once = std::make_unique<Targeted>(&log, "once");
    Targeted after(&log, "after");
    d.addTargetedDelegate(once.get(), 0, false);
    d.addTargetedDelegate(&after, 1, false);
    once->onEnded = [&](Touch*) {
        d.removeDelegate(once.get());
        once.reset();  // freed inside its own call: the dispatcher must not touch it again
    };
    // Removing once in the middle of the ended event must not make the dispatcher skip after,
    // which still gets its own end of touch 1.
    tap(d, 1);
    tap(d, 2);
    EXPECT_EQ(log, (Log{"once.began#1", "after.began#1", "once.ended#1", "after.ended#1", "after.began#2",
                        "after.ended#2"}));
}

TEST(TouchDispatcher, RemovedAndAddedAgainWhileDispatchingLosesTheTouchInFlight) {
    Log log;
    TouchDispatcher d;
    Targeted a(&log, "a");
    d.addTargetedDelegate(&a, 0, true);
    a.onBegan = [&](Touch*) {
        // The handler still returns true after this swap. That claim belongs to the registration
        // that was removed; credited to the new one, it would add an "a.ended#1" to the log.
        d.removeDelegate(&a);
        d.addTargetedDelegate(&a, 0, true);
        a.onBegan = nullptr;
    };
    d.touchesBegan({1}, {Vec2(0, 0)});
    d.touchesEnded({1}, {Vec2(0, 0)});
    tap(d, 2);
    // The claim of touch 1 went with the old registration; the new one hears touch 2 whole.
    EXPECT_EQ(log, (Log{"a.began#1", "a.began#2", "a.ended#2"}));
}

TEST(TouchDispatcher, AllTouchesDelegateHearsEveryTouchOfAnEventAtOnce) {
    Log log;
    TouchDispatcher d;
    AllTouches board(&log, "board");
    d.addAllTouchesDelegate(&board, 0);

    d.touchesBegan({1, 2}, {Vec2(10, 20), Vec2(300, 400)});
    // An event carries only the touches the host names, so the board hears of touch 2 alone
    // although touch 1 is still down.
    d.touchesMoved({2}, {Vec2(310, 400)});
    d.touchesMoved({1, 2}, {Vec2(11, 20), Vec2(320, 400)});
    d.touchesEnded({1}, {Vec2(11, 20)});
    d.touchesCancelled({2}, {Vec2(320, 400)});

    EXPECT_EQ(log, (Log{"board.began#1,2", "board.moved#2", "board.moved#1,2", "board.ended#1", "board.cancelled#2"}));
    ASSERT_EQ(board.sets.size(), 5u);
    EXPECT_EQ(board.sets[0], (std::vector<Vec2>{Vec2(10, 20), Vec2(300, 400)}));
    // The third call, the move of both touches: touch 2 has gone on from (310, 400) to (320, 400).
    EXPECT_EQ(board.sets[2], (std::vector<Vec2>{Vec2(11, 20), Vec2(320, 400)}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST(TouchDispatcher, SwallowingClaimerHidesItsTouchesFromTheBoard) {
    Log log;
    TouchDispatcher d;
    AllTouches board(&log, "board");
    Targeted curtain(&log, "curtain");
    // Claims touch 1 and refuses touch 2, so one event holds both a swallowed touch and a free
    // one.
    curtain.onBegan = [&](Touch* t) { curtain.claims_ = t->getId() == 1; };
    d.addAllTouchesDelegate(&board, 0);
    d.addTargetedDelegate(&curtain, -999, true);

    // The curtain is asked about both touches before the board gets its single call, which
    // therefore lists touch 2 only. The same split holds for the move and the end.
    d.touchesBegan({1, 2}, {Vec2(0, 0), Vec2(50, 50)});
    d.touchesMoved({1, 2}, {Vec2(1, 0), Vec2(51, 50)});
    d.touchesEnded({1, 2}, {Vec2(1, 0), Vec2(51, 50)});

    EXPECT_EQ(log, (Log{"curtain.began#1", "curtain.began#2", "board.began#2", "curtain.moved#1", "board.moved#2",
                        "curtain.ended#1", "board.ended#2"}));
}

TEST(TouchDispatcher, NobodyHearsHalfAGesture) {
    Log log;
    TouchDispatcher d;
    AllTouches board(&log, "board");
    auto dialog = std::make_unique<Targeted>(&log, "dialog");
    d.addTargetedDelegate(dialog.get(), -999, true);
    d.touchesBegan({1}, {Vec2(0, 0)});
    // The dialog closes mid-touch and the board appears: the rest of touch 1 reaches neither.
    d.removeDelegate(dialog.get());
    // Touch 1 is still down here. The board missed its began, so it must not hear the move or the
    // end either; its first touch is number 2.
    d.addAllTouchesDelegate(&board, 0);
    d.touchesMoved({1}, {Vec2(40, 0)});
    d.touchesEnded({1}, {Vec2(40, 0)});
    tap(d, 2);
    EXPECT_EQ(log, (Log{"dialog.began#1", "board.began#2", "board.ended#2"}));
}

TEST(TouchDispatcher, PriorityChangeKeepsTheTouchInFlight) {
    Log log;
    TouchDispatcher d;
    Targeted a(&log, "a"), b(&log, "b");
    d.addTargetedDelegate(&a, 0, false);
    d.addTargetedDelegate(&b, 1, false);
    d.touchesBegan({1}, {Vec2(0, 0)});
    // Adding a delegate that is already registered moves it and keeps its claims, unlike a removal
    // followed by an addition. The end of touch 1 still reaches a, but after b, since 5 sorts
    // behind 1.
    d.addTargetedDelegate(&a, 5, false);  // now after b
    d.touchesEnded({1}, {Vec2(0, 0)});
    EXPECT_EQ(log, (Log{"a.began#1", "b.began#1", "b.ended#1", "a.ended#1"}));
}

TEST(TouchDispatcher, HostMistakesAreSurvived) {
    Log log;
    std::vector<std::string> errors;
    setLogSink([&](LogLevel level, const std::string& line) {
        // Only errors are kept, so the count of two below also shows that the stray move and the
        // repeated began are not logged at that level.
        if (level == LogLevel::Error) errors.push_back(line);
    });
    TouchDispatcher d;
    Targeted a(&log, "a");
    d.addTargetedDelegate(&a, 0, true);

    d.touchesMoved({9}, {Vec2(0, 0)});               // never began: ignored
    d.touchesBegan({1}, {Vec2(0, 0)});
    d.touchesBegan({1}, {Vec2(5, 5)});               // lost end: the old touch is cancelled first
    d.touchesEnded({1, 2}, {Vec2(5, 5)});            // one position short: logged, the rest used
    // One id and no position: this is the second error, and no touch may be started from it.
    d.touchesBegan({3}, {});
    // Must happen before the test returns, since the sink holds a reference to the local errors
    // list.
    setLogSink(nullptr);

    EXPECT_EQ(log, (Log{"a.began#1", "a.cancelled#1", "a.began#1", "a.ended#1"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("2 ids but 1 positions"), std::string::npos) << errors[0];
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST(TouchDispatcher, CancelAllTouchesTellsEveryHearer) {
    Log log;
    TouchDispatcher d;
    Targeted a(&log, "a");
    AllTouches board(&log, "board");
    d.addTargetedDelegate(&a, 0, false);
    d.addAllTouchesDelegate(&board, 1);
    d.touchesBegan({1, 2}, {Vec2(0, 0), Vec2(1, 1)});
    // Drops the began entries, so that what follows shows the cancellation alone.
    log.clear();
    d.cancelAllTouches();
    // The targeted delegate is told once per touch, the board once for both.
    EXPECT_EQ(log, (Log{"a.cancelled#1", "a.cancelled#2", "board.cancelled#1,2"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}
