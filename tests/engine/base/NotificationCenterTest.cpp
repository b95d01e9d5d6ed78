/*
 * Posts notifications through the shared NotificationCenter and checks who is called, in what
 * order, and what survives a post. Observers are lambdas that append to the fixture's log string,
 * so one string comparison covers both the set of calls and their order. The addresses of three
 * fixture ints serve as targets; their values are not read. Because the center is a singleton,
 * observers left by one test would be seen by the next, so teardown removes them by target.
 */
#include "engine/base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"

using namespace tp;

namespace {

// Reports its own destruction through a flag owned by the test, which can still be read once the
// object is gone.
class Payload : public Ref {
public:
    explicit Payload(bool* freed) : freed_(freed) {}
    ~Payload() override { *freed_ = true; }

private:
    bool* freed_;
};

// Each test uses its own targets, and removes them, so the singleton starts clean for the next.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const void* t : {&a, &b, &c}) center->removeAllObservers(t);
    }
    NotificationCenter* center = NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0;
    std::string log;
};

}  // namespace

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInOrder) {
    center->addObserver(&a, "ping", [&](Ref*) { log += "a"; });
    center->addObserver(&b, "ping", [&](Ref*) { log += "b"; });
    center->addObserver(&c, "pong", [&](Ref*) { log += "c"; });
    center->postNotification("ping");
    center->postNotification("nobody");
    EXPECT_EQ(log, "ab");
}

TEST_F(NotificationCenterTest, AddingThePairAgainReplacesTheCallback) {
    center->addObserver(&a, "ping", [&](Ref*) { log += "old"; });
    center->addObserver(&a, "ping", [&](Ref*) { log += "new"; });
    center->postNotification("ping");
    EXPECT_EQ(log, "new");
}

TEST_F(NotificationCenterTest, RemovalIsPerPairOrPerTarget) {
    center->addObserver(&a, "ping", [&](Ref*) { log += "a1"; });
    center->addObserver(&a, "pong", [&](Ref*) { log += "a2"; });
    center->addObserver(&b, "ping", [&](Ref*) { log += "b"; });
    center->removeObserver(&a, "ping");
    center->postNotification("ping");
    center->postNotification("pong");
    // The ping pair has already been removed, so pong is the one registration left for a and the
    // count is 1; a second removal finds nothing and returns 0.
    EXPECT_EQ(center->removeAllObservers(&a), 1);
    EXPECT_EQ(center->removeAllObservers(&a), 0);
    center->postNotification("pong");
    // The ping post gives "b", the first pong post gives "a2", and the second pong post finds no
    // observer.
    EXPECT_EQ(log, "ba2");
    EXPECT_TRUE(center->hasObserver(&b, "ping"));
    EXPECT_FALSE(center->hasObserver(&a, "pong"));
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheListWhileBeingNotified) {
    // a removes itself (its callback object dies mid-call) and b; c is added and waits for the next post.
    center->addObserver(&a, "ping", [&](Ref*) {
        log += "a";
        center->removeAllObservers(&a);
        center->removeObserver(&b, "ping");
        center->addObserver(&c, "ping", [&](Ref*) { log += "c"; });
    });
    center->addObserver(&b, "ping", [&](Ref*) { log += "b"; });
    center->postNotification("ping");
    center->postNotification("ping");
    EXPECT_EQ(log, "ac");
}

TEST_F(NotificationCenterTest, ObjectLivesThroughThePostEvenIfAnObserverDropsIt) {
    bool freed = false;
    auto* payload = new Payload(&freed);
    center->addObserver(&a, "data", [&](Ref* object) {
        EXPECT_EQ(object, payload);
        // The payload starts with the one reference from new. If the center took none of its own
        // for the post, this release would free the object before b's callback receives it.
        object->release();  // the sender's reference, given up while others still wait
    });
    center->addObserver(&b, "data", [&](Ref* object) {
        EXPECT_FALSE(freed);
        log += object ? "alive" : "null";
    });
    center->postNotification("data", payload);
    // The center's reference must end with the post; a leaked one would leave the flag false.
    EXPECT_TRUE(freed);
    EXPECT_EQ(log, "alive");
}
