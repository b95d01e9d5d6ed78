// Shared set-up of the UI tests: a running scene, the fixtures as resource
// root, the log's error lines, the effects played, and touches sent through
// the real dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/PressSound.h"

// Base fixture for the UI tests. Derived fixtures call SetUp first and then build on the scene it
// leaves running; time moves only when a test calls frames.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is shared by the process, so anything an earlier test left there goes
        // first.
        tp::Director::getInstance()->reset();
        tp::FileUtils::getInstance()->setResourceRoot(TUMBLEPLUM_TEST_FIXTURES);
        // The sink captures this fixture, so TearDown must take it out before the fixture is
        // destroyed.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
        tp::PressSound::setEnabled(true);
        tp::AudioEngine::getInstance()->getRecorder().clear();
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // Takes down the scene before the caches below are emptied.
        tp::Director::getInstance()->reset();
        // Fonts are cached for the process; the fixtures' font must not outlive the test.
        tp::BMFontConfiguration::removeAllCached();
        tp::SpriteFrameCache::getInstance()->removeSpriteFrames();
        tp::TextureCache::getInstance()->removeAll();
        // Releases autoreleased objects now, so they do not live on into the next test.
        tp::AutoreleasePool::current().drain();
        tp::PressSound::setEnabled(true);
        tp::FileUtils::getInstance()->setResourceRoot(tp::FileUtils::defaultResourceRoot());
        tp::setLogSink(nullptr);
    }

    tp::TouchDispatcher* touches() { return tp::Director::getInstance()->getTouchDispatcher(); }
    // The id ties the phases together: down, move and up with the same id are one touch.
    void down(tp::Vec2 p, int id = 1) { touches()->touchesBegan({id}, {p}); }
    void move(tp::Vec2 p, int id = 1) { touches()->touchesMoved({id}, {p}); }
    void up(tp::Vec2 p, int id = 1) { touches()->touchesEnded({id}, {p}); }
    void tap(tp::Vec2 p, int id = 1) {
        // Both phases come with no frame between them.
        down(p, id);
        up(p, id);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tp::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Taking empties the record, so each call returns only the effects since the last one.
    std::vector<std::string> playedEffects() { return tp::AudioEngine::getInstance()->takePlayedEffects(); }
    bool errorsMention(const std::string& text) const {
        for (const std::string& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string allErrors() const {
        std::string all;
        for (const std::string& line : errors) all += line + "\n";
        return all;
    }

    tp::Scene* scene = nullptr;
    std::vector<std::string> errors;
};
