// The still picture of a window frame: which leading triangles it keeps, and that a
// frame laid from it shows the same pixels as one drawn whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderTest.h"
#include "engine/render/StillPrefix.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// A textured quad over the pixel rectangle (x, y, w, h), y down, with one colour.
void addPictureQuad(tp::DrawList& list, const tp::Texture* texture, float x, float y, float w, float h,
                    tp::Color4B color, tp::BlendMode blend = tp::BlendMode::Normal) {
    const tp::Vertex quad[4] = {{{x, y + h}, color, {0, 1}},
                                {{x + w, y + h}, color, {1, 1}},
                                {{x + w, y}, color, {1, 0}},
                                {{x, y}, color, {0, 0}}};
    list.addQuad(texture, quad, blend);
}

// Pixel vertices as the renderer makes them, with design points as pixels.
std::vector<SDL_Vertex> pixelsOf(const tp::DrawList& list) {
    std::vector<SDL_Vertex> out;
    for (const tp::Vertex& v : list.vertices())
        out.push_back(SDL_Vertex{{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                 {v.texCoord.x, v.texCoord.y}});
    return out;
}

tp::StillPrefix::Plan planOf(tp::StillPrefix& still, const tp::DrawList& list) {
    const std::vector<SDL_Vertex> pixels = pixelsOf(list);
    return still.plan(list, pixels.data(), tp::Color4B(0, 0, 0, 255), kWidth, kHeight);
}

// A backdrop over the whole output, then `cells` quads in two rows, then one that moves.
tp::DrawList sceneAt(int frame, int cells = 8, float cellY = 10, int firstCell = 0) {
    tp::DrawList list;
    addSolidQuad(list, tp::Rect(0, 0, kWidth, kHeight), tp::Color4B(30, 60, 90, 255));
    for (int i = firstCell; i < cells; ++i)
        addSolidQuad(list, tp::Rect(40.0f * (i % 4), cellY + 32.0f * (i / 4), 38, 30), tp::Color4B(200, 100, 50, 160));
    addSolidQuad(list, tp::Rect(static_cast<float>(frame % 100), 80, 20, 20), tp::Color4B(255, 255, 255, 200));
    return list;
}

constexpr int kSteady = static_cast<int>(tp::StillPrefix::kSteadyFrames);

using Start = tp::StillPrefix::Plan::Start;
constexpr int kLasting = static_cast<int>(tp::StillPrefix::kLastingFrames);

TEST(StillPrefixTest, KeepsWhatHasStoodStillLongEnoughAndDrawsItOnce) {
    tp::StillPrefix still;
    int frame = 0;
    for (; frame < kSteady; ++frame) EXPECT_EQ(planOf(still, sceneAt(frame)).fromPicture, 0u) << "frame " << frame;
    // The backdrop and the cells, two triangles each; the moving quad stays out.
    const tp::StillPrefix::Plan first = planOf(still, sceneAt(frame++));
    EXPECT_TRUE(first.drawTop);
    EXPECT_EQ(first.topStart, Start::FromClear);
    EXPECT_FALSE(first.drawBase || first.layBase);
    EXPECT_EQ(first.fromPicture, 18u);
    for (int i = 0; i < 5; ++i) {
        const tp::StillPrefix::Plan next = planOf(still, sceneAt(frame++));
        EXPECT_FALSE(next.drawTop || next.drawBase || next.layBase);
        EXPECT_EQ(next.fromPicture, 18u);
    }
}

TEST(StillPrefixTest, WhatItHoldsChangingStartsItOverFromWhatStillMatches) {
    struct Case {
        const char* name;
        std::function<tp::DrawList(int frame)> changed;
        std::size_t now, later;  // triangles from a picture at once, and once the change stands still
    };
    const Case cases[] = {
        {"a cell moves", [](int frame) { return sceneAt(frame, 8, 11); }, 2, 18},
        {"the first cell goes", [](int frame) { return sceneAt(frame, 8, 10, 1); }, 2, 16},
        {"the last cell goes", [](int frame) { return sceneAt(frame, 7); }, 16, 16},
        {"the backdrop's colour changes",
         [](int frame) {
             tp::DrawList list;
             addSolidQuad(list, tp::Rect(0, 0, kWidth, kHeight), tp::Color4B(30, 60, 91, 255));
             addSolidQuad(list, tp::Rect(static_cast<float>(frame), 80, 20, 20), tp::Color4B(255, 255, 255, 200));
             return list;
         },
         0, 2},
    };
    // Changed soon, before anything has lasted: the top starts from the clear. Changed
    // late, the part that has lasted goes into the base, and the top starts from a copy.
    for (const int changeAt : {kSteady + 1, kLasting + 1}) {
        for (const Case& c : cases) {
            const bool lasted = changeAt > kLasting && c.now > 0;
            const std::string name = std::string(c.name) + (lasted ? ", late" : ", soon");
            tp::StillPrefix still;
            int frame = 0;
            for (; frame < changeAt; ++frame) planOf(still, sceneAt(frame));
            ASSERT_EQ(planOf(still, sceneAt(frame++)).fromPicture, 18u) << name;
            const tp::StillPrefix::Plan now = planOf(still, c.changed(frame++));
            EXPECT_EQ(now.fromPicture, c.now) << name;
            EXPECT_EQ(now.drawBase, lasted) << name;
            EXPECT_EQ(now.layBase, lasted) << name;
            EXPECT_EQ(now.drawTop, !lasted && c.now > 0) << name;
            if (now.drawTop) {
                EXPECT_EQ(now.topStart, Start::FromClear) << name;
            }
            tp::StillPrefix::Plan later;
            for (int i = 0; i <= kSteady && later.fromPicture != c.later; ++i) later = planOf(still, c.changed(frame++));
            EXPECT_EQ(later.fromPicture, c.later) << name;
            // What comes to rest later is drawn over the top, or over a copy of the base.
            EXPECT_EQ(later.drawTop, c.later != c.now) << name;
            EXPECT_FALSE(later.drawBase) << name;
            if (later.drawTop) {
                EXPECT_EQ(later.topStart, c.now == 0 ? Start::FromClear : lasted ? Start::FromBase : Start::Keep) << name;
                EXPECT_EQ(later.topFrom, c.now) << name;
            }
        }
    }
}

TEST(StillPrefixTest, AChangeOverTheBaseIsDrawnFromItWithoutShadingItAgain) {
    tp::StillPrefix still;
    int frame = 0;
    for (; frame <= kLasting; ++frame) planOf(still, sceneAt(frame));
    planOf(still, sceneAt(frame++, 8, 11));  // the cells move: the backdrop goes into the base
    for (int round = 0; round < 3; ++round) {
        const float cellY = round % 2 ? 11 : 10;
        tp::StillPrefix::Plan plan;
        for (int i = 0; i <= kSteady && !plan.drawTop; ++i) plan = planOf(still, sceneAt(frame++, 8, cellY));
        EXPECT_TRUE(plan.drawTop) << "round " << round;
        EXPECT_EQ(plan.topStart, Start::FromBase) << "round " << round;
        EXPECT_EQ(plan.topFrom, 2u) << "round " << round;
        EXPECT_EQ(plan.fromPicture, 18u) << "round " << round;
        // They move again: the base is laid as it is.
        const tp::StillPrefix::Plan moved = planOf(still, sceneAt(frame++, 8, round % 2 ? 10 : 11));
        EXPECT_TRUE(moved.layBase) << "round " << round;
        EXPECT_FALSE(moved.drawBase || moved.drawTop) << "round " << round;
        EXPECT_EQ(moved.fromPicture, 2u) << "round " << round;
    }
}

TEST(StillPrefixTest, LeavesOutTooLittleAndRowEdgesThroughPixelCentres) {
    struct Case {
        const char* name;
        std::vector<tp::Rect> quads;
        std::size_t kept;
    };
    const tp::Rect screen(0, 0, kWidth, kHeight);
    const Case cases[] = {
        {"whole pixels", {screen}, 2},
        {"less than a screen", {tp::Rect(0, 0, kWidth, kHeight / 2)}, 0},
        // Drawn into a picture its rows run the other way, and such an edge could claim
        // the row on its other side.
        {"a row edge through pixel centres", {tp::Rect(0, 0.5f, kWidth, kHeight)}, 0},
        {"a column edge through pixel centres", {tp::Rect(0.5f, 0, kWidth, kHeight)}, 2},
        {"the run ends before such a row edge", {screen, tp::Rect(0, 10.5f, kWidth, 20), screen}, 2},
    };
    for (const Case& c : cases) {
        tp::StillPrefix still;
        tp::StillPrefix::Plan plan;
        for (int i = 0; i <= kSteady; ++i) {
            tp::DrawList list;
            for (const tp::Rect& r : c.quads) addSolidQuad(list, r, tp::Color4B(30, 60, 90, 255));
            plan = planOf(still, list);
        }
        EXPECT_EQ(plan.fromPicture, c.kept) << c.name;
    }
}

// In a real window (under Xvfb), a frame laid from the picture against the same frame
// drawn whole.
class StillPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        // The tests ask SDL for its dummy video; this one needs the X server's GL.
        SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "a display but no X video: " << SDL_GetError();
        window_ = SDL_CreateWindow("still", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = tp::SdlRenderer::createForWindow(window_);
        ASSERT_TRUE(renderer_);
        if (renderer_->isOffscreen()) GTEST_SKIP() << "no window renderer";
        renderer_->setStillPictures(true);
        folder_ = makeTempFolder("still");
        backdrop_ = makeStripedTexture(kWidth, kHeight, [](int y) { return Rgba{y * 2, 255 - y, 40, 255}; });
        glass_ = makeStripedTexture(16, 16, [](int y) { return Rgba{250, 10 * y, 90, 60 + 10 * y}; });
        backdrop_->retain();
        glass_->retain();
    }
    void TearDown() override {
        if (glass_) glass_->release();
        if (backdrop_) backdrop_->release();
        renderer_.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        tp::AutoreleasePool::current().drain();
    }

    // The scene of `frame`: a textured backdrop, tinted, additive, fractional and turned
    // pictures over it, then one that moves.
    tp::DrawList scene(int frame) const {
        tp::DrawList list;
        addPictureQuad(list, backdrop_, 0, 0, kWidth, kHeight, tp::Color4B(255, 255, 255, 255));
        for (int i = 0; i < 6; ++i)
            addPictureQuad(list, glass_, 5.0f + 25 * i, glassY_, 20.5f, 17, tp::Color4B(255, 200, 255, 230));
        addPictureQuad(list, glass_, 30, 50, 40, 30, tp::Color4B(90, 255, 90, 255), tp::BlendMode::Additive);
        const tp::Vertex turned[4] = {{{80, 60}, tp::Color4B(255, 0, 0, 200), {0, 1}},
                                      {{110, 70}, tp::Color4B(0, 255, 0, 200), {1, 1}},
                                      {{100, 100}, tp::Color4B(0, 0, 255, 200), {1, 0}},
                                      {{70, 90}, tp::Color4B(255, 255, 0, 200), {0, 0}}};
        list.addQuad(glass_, turned);
        const int at = moverRestsAt_ >= 0 ? std::min(frame, moverRestsAt_) : frame % 120;
        addPictureQuad(list, glass_, static_cast<float>(at) + 0.3f, 75, 60, 40, tp::Color4B(255, 255, 255, 255));
        return list;
    }

    // Draws a frame and reads it back (before it is shown, as a window requires).
    std::vector<uint8_t> draw(const tp::DrawList& list, bool read = true) {
        renderer_->beginFrame(tp::Color4B(0, 0, 0, 255));
        renderer_->submit(list);
        if (!read) {
            renderer_->endFrame();
            return {};
        }
        const std::string path = folder_ + "/frame" + std::to_string(saved_++) + ".png";
        EXPECT_TRUE(renderer_->savePng(path));
        renderer_->endFrame();
        std::vector<uint8_t> rgb;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return rgb;
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb.push_back(static_cast<const uint8_t*>(picture->pixels)[y * picture->pitch + x * 4 + k]);
        SDL_FreeSurface(picture);
        return rgb;
    }

    // The last frame of `frames` with the picture against it drawn whole.
    void expectSameAsWhole(int frames, const std::function<tp::DrawList(int)>& sceneOf, std::size_t wantFromPicture) {
        std::vector<uint8_t> laid;
        for (int frame = 0; frame < frames; ++frame) laid = draw(sceneOf(frame), frame == frames - 1);
        EXPECT_EQ(renderer_->stillTriangles(), wantFromPicture);
        renderer_->setStillPictures(false);
        const std::vector<uint8_t> whole = draw(sceneOf(frames - 1));
        EXPECT_EQ(renderer_->stillTriangles(), 0u);
        ASSERT_EQ(laid.size(), whole.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < laid.size(); ++i) differ += laid[i] != whole[i];
        EXPECT_EQ(differ, 0u) << "channels that differ";
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer_;
    std::string folder_;
    tp::Texture* backdrop_ = nullptr;
    tp::Texture* glass_ = nullptr;
    float glassY_ = 12.25f;
    int moverRestsAt_ = -1;  // the frame the moving picture stops at (never if negative)
    int saved_ = 0;
};

TEST_F(StillPictureTest, AFrameLaidFromThePictureLooksAsOneDrawnWhole) {
    // Everything but the moving picture: 2 + 12 + 2 + 2 triangles.
    expectSameAsWhole(kSteady + 5, [this](int f) { return scene(f); }, 18);
}

TEST_F(StillPictureTest, WhatComesToRestIsDrawnOverThePictureAndLooksTheSame) {
    moverRestsAt_ = 10;
    expectSameAsWhole(10 + kSteady + 5, [this](int f) { return scene(f); }, 20);
}

TEST_F(StillPictureTest, ATopDrawnOverACopyOfTheBaseLooksTheSame) {
    // The glass moves down a pixel once the backdrop has lasted: the backdrop goes into
    // the base, and the glass, once still again, into a top drawn over a copy of it.
    expectSameAsWhole(kLasting + 1 + kSteady + 5, [this](int f) {
        glassY_ = f > kLasting ? 13.25f : 12.25f;
        return scene(f);
    }, 18);
}

TEST_F(StillPictureTest, RowEdgesThroughPixelCentresAreDrawnInTheWindow) {
    // In the picture these rows would shift by one; only the backdrop before them is kept.
    glassY_ = 12.5f;
    expectSameAsWhole(kSteady + 5, [this](int f) { return scene(f); }, 2);
}

TEST_F(StillPictureTest, NewPixelsInAKeptTextureAreDrawnNotThePictureOfTheOld) {
    const int frames = kSteady + 5;
    bool repainted = false;
    expectSameAsWhole(frames, [this, frames, &repainted](int f) {
        // The glass is painted anew just before the last frame.
        if (f == frames - 1 && !repainted && (repainted = true))
            glass_->replaceSurface(SDL_ConvertSurfaceFormat(
                makeStripedTexture(16, 16, [](int y) { return Rgba{10, 200, 10 * y, 200}; })->surface(),
                SDL_PIXELFORMAT_RGBA32, 0));
        return scene(f);
    }, 2);
}

}  // namespace
