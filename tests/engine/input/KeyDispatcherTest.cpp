/*
 * Checks that a back press reaches one delegate, the one on top, and that backClicked returns
 * false when there is none. Each Listener appends its letter to a shared log and then runs an
 * optional hook, so the order of calls can be compared as a string and a handler can change the
 * dispatcher in the middle of a call.
 */
#include "engine/input/KeyDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/KeyDelegate.h"

using namespace tp;

namespace {

class Listener : public KeyDelegate {
public:
    Listener(std::string* log, char name) : log_(log), name_(name) {}
    void keyBackClicked() override {
        *log_ += name_;
        if (onBack) onBack();
    }
    std::function<void()> onBack;

private:
    std::string* log_;
    char name_;
};

}  // namespace

TEST(KeyDispatcher, OnlyTheTopDelegateHearsBack) {
    std::string log;
    KeyDispatcher keys;
    Listener a(&log, 'a'), b(&log, 'b'), c(&log, 'c');
    EXPECT_FALSE(keys.backClicked());

    keys.addDelegate(&a);
    keys.addDelegate(&b);
    keys.addDelegate(&c);
    EXPECT_TRUE(keys.backClicked());   // c
    keys.removeDelegate(&c);
    keys.backClicked();                // b
    keys.addDelegate(&a);              // again: moves to the top
    keys.backClicked();                // a
    keys.removeDelegate(&a);
    keys.removeDelegate(&b);
    EXPECT_FALSE(keys.backClicked());
    EXPECT_EQ(log, "cba");
}

TEST(KeyDispatcher, TopMayReplaceItselfWhileHandlingBack) {
    std::string log;
    KeyDispatcher keys;
    Listener screen(&log, 's'), box(&log, 'q');
    keys.addDelegate(&screen);
    // The screen opens a box that takes the back key; the box closes itself on the next press.
    screen.onBack = [&] { keys.addDelegate(&box); };
    box.onBack = [&] { keys.removeDelegate(&box); };
    keys.backClicked();
    keys.backClicked();
    keys.backClicked();
    EXPECT_EQ(log, "sqs");
    // The third press reached the screen again, whose hook put the box back, so the box is
    // registered although it removed itself on the second.
    EXPECT_TRUE(keys.isRegistered(&box));
}
