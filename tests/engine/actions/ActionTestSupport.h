// Shared by the action tests: a fresh Director, a running node, frame stepping.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace actiontest {

constexpr float kFrame = 1.0f / 60;

// A node that notes its destruction in a shared log.
class Probe : public tp::Node {
public:
    static Probe* create(std::string* log, const char* name) {
        auto* p = new Probe;
        p->log_ = log;
        p->setName(name);
        return tp::createWith(p, p->init());
    }
    ~Probe() override {
        if (log_) *log_ += "~" + getName() + " ";
    }

private:
    std::string* log_ = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Director::getInstance()->reset();
        node = tp::Node::create();
        node->retain();
        // Actions of a node that is not running start paused.
        node->onEnter();
    }
    void TearDown() override {
        for (tp::Node* n : extra_) {
            n->onExit();
            n->cleanup();
            n->release();
        }
        node->onExit();
        node->cleanup();
        node->release();
        tp::Director::getInstance()->reset();
    }
    // Another running node, held by the test until it ends.
    tp::Node* makeNode() {
        tp::Node* n = tp::Node::create();
        n->retain();
        n->onEnter();
        extra_.push_back(n);
        return n;
    }
    tp::ActionManager* manager() const { return tp::Director::getInstance()->getActionManager(); }
    // Full frames: actions, timers, then the autorelease pool.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) tp::Director::getInstance()->mainLoop(dt);
    }
    // Frames until the node has no action left; -1 if that takes more than `limit`.
    int framesUntilIdle(tp::Node* target, int limit = 10000, float dt = kFrame) {
        for (int i = 1; i <= limit; ++i) {
            frames(1, dt);
            if (target->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    tp::Node* node = nullptr;

private:
    std::vector<tp::Node*> extra_;
};

}  // namespace actiontest
