// Shared set-up of the resource tests: the fixtures folder as resource root,
// empty caches, and the error lines of the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

// SetUp clears the caches before it installs the sink, and TearDown removes the sink before it
// clears them, so error lines from the clearing itself do not land in errors.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::FileUtils::getInstance()->setResourceRoot(TUMBLEPLUM_TEST_FIXTURES);
        clearCaches();
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        tp::setLogSink(nullptr);
        clearCaches();
        tp::FileUtils::getInstance()->setResourceRoot(tp::FileUtils::defaultResourceRoot());
    }
    static void clearCaches() {
        // Frames point at their textures, so they are dropped first. The pool is drained last to
        // let go of references still waiting there; without that, objects from one test could live
        // on into the next.
        tp::SpriteFrameCache::getInstance()->removeSpriteFrames();
        tp::TextureCache::getInstance()->removeAll();
        tp::AutoreleasePool::current().drain();
    }
    bool errorsMention(const std::string& text) const {
        for (const std::string& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
};
