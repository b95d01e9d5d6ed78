/*
 * Checks three things against local doubles: the interstitial ad call, the builder of frame
 * animations and the loading of web settings. A recording host backend and a replaced log sink
 * collect what the tested code does, and table rows state the calls, lines and values expected.
 * The log sink, the host backend, the sprite frame cache and the environment variables belong to
 * the whole process, so what one test or row sets there is cleared or overwritten before it can
 * reach the next.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/web/KTHelper.h"
#include "Classes/web/WebSettings.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/Texture.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"

namespace {

// Captures log lines for the life of the object.
struct LogCapture {
    std::vector<std::pair<tp::LogLevel, std::string>> lines;
    // The sink captures a raw `this`, so it must not outlive the object.
    LogCapture() {
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    // Clears the sink rather than restoring an earlier one, so two captures must not overlap.
    ~LogCapture() { tp::setLogSink(nullptr); }
};

// Records every call and answers with `hasMethod`; returning false plays a host that lacks the
// method.
struct FakeHost : tp::HostBackend {
    bool hasMethod = true;
    std::vector<std::string> calls;
    bool callStaticVoidMethod(const char* className, const char* method, const char* signature) override {
        // Joins the three parts so that one string comparison covers them all: class "A/B", method
        // "run" and signature "()V" give "A/B.run()V".
        calls.push_back(std::string(className) + "." + method + signature);
        return hasMethod;
    }
};

// The whole line is compared, so any change of its wording shows up here. The same text is
// expected with no host and with a host lacking the method; only the level differs.
const char* kMissingLine = "jni:函数com/orvelk/tumbleplum/Tumbleplum,displayInterstitial不存在";

TEST(ShowAdInterstitial, CallsTheAdHostOrLogsThatTheMethodIsMissing) {
    struct Case {
        const char* name;
        bool backend;
        bool hasMethod;
        bool logged;
        // Read only when `logged` is true, so the value in the last row has no effect.
        tp::LogLevel level;
    };
    const Case cases[] = {
        {"desktop, no host", false, false, true, tp::LogLevel::Info},
        {"host without the method", true, false, true, tp::LogLevel::Error},
        {"host with the method", true, true, false, tp::LogLevel::Info},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.hasMethod = c.hasMethod;
        tp::HostBridge::setBackend(c.backend ? &host : nullptr);
        LogCapture log;
        KTHelper::showAdinterstitial();
        // The backend points at the `host` of this iteration, so it has to be unset before that
        // object is destroyed.
        tp::HostBridge::setBackend(nullptr);

        if (c.backend) {
            // Comparing the whole vector also proves that the host was called exactly once.
            EXPECT_EQ(host.calls, std::vector<std::string>{"com/orvelk/tumbleplum/Tumbleplum.displayInterstitial()V"})
                << c.name;
        }
        ASSERT_EQ(log.lines.size(), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            EXPECT_EQ(log.lines[0].second, kMissingLine) << c.name;
            EXPECT_EQ(log.lines[0].first, c.level) << c.name;
        }
    }
}

// Frames "anim/%02d.png" 0..5 of a small texture, one column each, so a frame tells its number by its x.
class GetAnimate : public ::testing::Test {
protected:
    // Runs once for the suite; the tests then find the frames by name in the shared cache.
    static void SetUpTestSuite() {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 12, 2, 32, SDL_PIXELFORMAT_RGBA32);
        tp::Texture* texture = tp::Texture::createWithSurface(surface);
        ASSERT_NE(texture, nullptr);
        // Frame i starts at x = 2 * i and is 2 pixels wide, so frame 5 covers columns 10 and 11,
        // the last of the 12.
        for (int i = 0; i < 6; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "anim/%02d.png", i);
            tp::SpriteFrameCache::getInstance()->addSpriteFrame(
                tp::SpriteFrame::createWithTexture(texture, tp::Rect(static_cast<float>(2 * i), 0, 2, 2)), name);
        }
        // After this drain the frames live on only through the references the cache holds.
        tp::AutoreleasePool::current().drain();
    }

    // Undoes the layout of the texture: a frame at x = 6 gives 6 / 2 = "3". One digit per frame is
    // enough because the numbers stop at 5.
    static std::string numbersOf(tp::Animate* animate) {
        std::string out;
        for (tp::SpriteFrame* frame : animate->getAnimation()->getFrames()) {
            out += std::to_string(static_cast<int>(frame->getRect().origin.x) / 2);
        }
        return out;
    }
};

TEST_F(GetAnimate, PlaysTheFramesInEitherDirectionEachForAnEqualShare) {
    struct Case {
        unsigned char first, last;
        float duration;
        bool backToFirst;
        const char* frames;
        float delay;
    };
    // The delay is the duration divided by the frames from first to last, without the extra one.
    // For 1 to 3 in 0.3 s that is 0.1 s each, and going back to frame 1 makes the whole 0.4 s. A
    // first number above the last plays downwards.
    const Case cases[] = {
        {0, 5, 0.8f, false, "012345", 0.8f / 6},
        {5, 2, 0.4f, false, "5432", 0.1f},
        {1, 3, 0.3f, true, "1231", 0.1f},  // the extra frame makes it one frame longer
        {4, 4, 0.5f, false, "4", 0.5f},
    };
    for (const Case& c : cases) {
        tp::Animate* animate = KTHelper::getAnimate("anim/%02d.png", c.first, c.last, c.duration, c.backToFirst);
        ASSERT_NE(animate, nullptr);
        EXPECT_EQ(numbersOf(animate), c.frames);
        EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerFrame(), c.delay);
        EXPECT_FLOAT_EQ(animate->getDuration(), c.delay * static_cast<float>(std::string(c.frames).size()));
        EXPECT_FALSE(animate->getAnimation()->getRestoreOriginalFrame()) << "the sprite keeps the last frame";
    }
    tp::AutoreleasePool::current().drain();
}

TEST_F(GetAnimate, AMissingFrameHoldsTheFrameBeforeItAndKeepsTheLength) {
    LogCapture log;
    // Frames 4, 5 exist; 6 and 7 do not.
    tp::Animate* animate = KTHelper::getAnimate("anim/%02d.png", 4, 7, 0.4f, false);
    ASSERT_NE(animate, nullptr);
    // Four places share 0.4 s; 6 and 7 are filled with frame 5, so the count, and with it the
    // length, stays the same.
    EXPECT_EQ(numbersOf(animate), "4555");
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    // Missing at the start: the first frame found stands in.
    tp::Animate* late = KTHelper::getAnimate("anim/%02d.png", 7, 5, 0.3f, false);
    ASSERT_NE(late, nullptr);
    // Counting down from 7, neither 7 nor 6 is found, so frame 5 fills their places as well as its
    // own.
    EXPECT_EQ(numbersOf(late), "555");
    EXPECT_FALSE(log.lines.empty()) << "the missing names are logged";
    tp::AutoreleasePool::current().drain();
}

TEST(WebSettingsLoad, ReadsTheFileThenLetsTheEnvironmentOverrideIt) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
        const char* url;   // TUMBLEPLUM_EVENTS_URL, null: unset
        const char* interval;
        std::string expectUrl;
        double expectInterval;
        std::string expectAdId;
        bool logsError;
    };
    // The environment beats the file, and a trailing slash is cut from the URL. An interval that
    // is no number or is negative gives the default of 30, while a positive one that is too small
    // is raised to the minimum; all of these log an error.
    const std::vector<Case> cases = {
        {"file only", R"({"eventsUrl":"http://svc:9/","eventsInterval":12,"adUnitId":"a1","adUnitId2":"a2"})",
         nullptr, nullptr, "http://svc:9", 12, "a1", false},
        {"environment wins", R"({"eventsUrl":"http://svc:9","eventsInterval":12})", "http://local:1", "0.5",
         "http://local:1", 0.5, "", false},
        {"no file", nullptr, nullptr, nullptr, "", 30, "", true},
        {"broken file", "{\"eventsUrl\": ", nullptr, nullptr, "", 30, "", true},
        {"bad interval", "{}", nullptr, "soon", "", 30, "", true},
        {"negative interval", "{}", nullptr, "-3", "", 30, "", true},
        {"tiny interval", "{}", nullptr, "0.000001", "", WebSettings::kMinInterval, "", true},
    };
    const std::string path = ::testing::TempDir() + "web-settings-test.json";
    for (const Case& c : cases) {
        // Without this, a row with no file would read the one written by the row before.
        std::remove(path.c_str());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // load() reads it.
        if (c.file) std::ofstream(path) << c.file;
        // Variables last for the whole process, so a null has to unset what an earlier row may
        // have set.
        c.url ? setenv("TUMBLEPLUM_EVENTS_URL", c.url, 1) : unsetenv("TUMBLEPLUM_EVENTS_URL");
        c.interval ? setenv("TUMBLEPLUM_EVENTS_INTERVAL", c.interval, 1) : unsetenv("TUMBLEPLUM_EVENTS_INTERVAL");
        LogCapture log;
        WebSettings settings = WebSettings::load(path);
        EXPECT_EQ(settings.eventsUrl, c.expectUrl) << c.name;
        EXPECT_DOUBLE_EQ(settings.eventsInterval, c.expectInterval) << c.name;
        EXPECT_EQ(settings.adUnitId, c.expectAdId) << c.name;
        bool error = false;
        // Lines of other levels are allowed; only an Error counts.
        for (const auto& line : log.lines) error = error || line.first == tp::LogLevel::Error;
        EXPECT_EQ(error, c.logsError) << c.name;
    }
    std::remove(path.c_str());
    // Put back what the other web tests run with.
    setenv("TUMBLEPLUM_EVENTS_INTERVAL", "3600", 1);
    unsetenv("TUMBLEPLUM_EVENTS_URL");
}

// Wrong types and wild numbers: one log line naming the file and the property, a default kept, no throw.
TEST(WebSettingsParse, WrongTypesFallBackToDefaultsAndTheIntervalStaysSane) {
    struct Case {
        const char* name;
        std::string text;
        std::string expectUrl;
        double expectInterval;
        const char* loggedPart;  // null: nothing logged
    };
    // 5000 nested arrays go far beyond what a parser may accept; the row expects this to end as a
    // logged line and defaults, not as an exception.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Zero and negative intervals fall back to 30, while positive ones out of range are moved to
    // the nearest limit: 1e300 to the maximum, 1e-9 to the minimum. Both kinds are logged; 0.25
    // lies in range and passes silently. A wrong type in one property leaves the others as read,
    // as the URL beside the bad ad id shows.
    const std::vector<Case> cases = {
        {"url an object", R"({"eventsUrl": {}, "eventsInterval": 5})", "", 5, "\"eventsUrl\""},
        {"url an array", R"({"eventsUrl": ["http://a"]})", "", 30, "\"eventsUrl\""},
        {"url a number", R"({"eventsUrl": 8080})", "", 30, "\"eventsUrl\""},
        {"ad id a bool", R"({"eventsUrl": "http://a", "adUnitId": true})", "http://a", 30, "\"adUnitId\""},
        {"interval zero", R"({"eventsInterval": 0})", "", 30, "\"eventsInterval\""},
        {"interval negative", R"({"eventsInterval": -5})", "", 30, "\"eventsInterval\""},
        {"interval huge", R"({"eventsInterval": 1e300})", "", WebSettings::kMaxInterval, "\"eventsInterval\""},
        {"interval tiny", R"({"eventsInterval": 1e-9})", "", WebSettings::kMinInterval, "\"eventsInterval\""},
        {"interval a string", R"({"eventsInterval": "30"})", "", 30, "\"eventsInterval\""},
        {"interval null", R"({"eventsInterval": null})", "", 30, "\"eventsInterval\""},
        {"interval in range", R"({"eventsInterval": 0.25})", "", 0.25, nullptr},
        {"not an object", "[1, 2]", "", 30, "not a JSON object"},
        {"nested past any limit", deep, "", 30, "not a JSON object"},
        {"empty", "", "", 30, "not a JSON object"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a block of
        // its own.
        WebSettings settings;
        ASSERT_NO_THROW(settings = WebSettings::parse(c.text, "test/web.json")) << c.name;
        EXPECT_EQ(settings.eventsUrl, c.expectUrl) << c.name;
        EXPECT_DOUBLE_EQ(settings.eventsInterval, c.expectInterval) << c.name;
        if (!c.loggedPart) {
            EXPECT_TRUE(log.lines.empty()) << c.name;
            continue;
        }
        // Has to stop the test on failure, since lines[0] is read next.
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].second.find("test/web.json"), std::string::npos) << log.lines[0].second;
        EXPECT_NE(log.lines[0].second.find(c.loggedPart), std::string::npos) << log.lines[0].second;
    }
}

}  // namespace
