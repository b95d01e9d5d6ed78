// Shared pieces of the render tests: textures painted in code, an offscreen
// renderer whose design points are its pixels, and pixels read from its PNG.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "support/RunProgram.h"

// Channels are ints rather than bytes so that the differences taken in near() can go below zero
// instead of wrapping.
struct Rgba {
    int r, g, b, a;
};

// Compares channel by channel, alpha included, and the tolerance itself still passes: with the
// default 3, a red of 203 matches 200 and 204 does not. A failure prints both colours in full.
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << ","
                                         << want.a << ")";
}

// A texture whose pixel rows are painted by `rowColor(y)`.
template <typename RowColor>
tp::Texture* makeStripedTexture(int width, int height, RowColor rowColor) {
    // RGBA32 puts the bytes in memory as r, g, b, a on any machine; SDL_MapRGBA below packs each
    // colour for this format.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        const Rgba c = rowColor(y);
        SDL_Rect row{0, y, width, 1};
        SDL_FillRect(s, &row, SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                          static_cast<Uint8>(c.b), static_cast<Uint8>(c.a)));
    }
    return tp::Texture::createWithSurface(s);
}

class RenderTest : public ::testing::Test {
protected:
    // Side of the square target in pixels. The view transform and at() both flip y with it, so
    // they must keep using the same value.
    static constexpr int kSize = 64;

    void SetUp() override {
        folder_ = makeTempFolder("render");
        renderer_ = tp::SdlRenderer::createOffscreen(kSize, kSize);
        // A fatal failure here leaves SetUp at once, so the transform is not set on a null
        // renderer; gtest then skips the test body but still calls TearDown.
        ASSERT_TRUE(renderer_);
        // Design point (x, y up) is pixel (x, 64 - y).
        renderer_->setViewTransform(tp::AffineTransform{1, 0, 0, -1, 0, kSize});
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. Only Error lines are kept, for tests that expect none.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        tp::setLogSink(nullptr);
        renderer_.reset();
        tp::AutoreleasePool::current().drain();
        std::filesystem::remove_all(folder_);
    }

    // Draws the list over `clear` and reads the picture back from its PNG.
    void drawAndSave(const tp::DrawList& list, tp::Color4B clear = tp::Color4B(0, 0, 0, 255)) {
        renderer_->beginFrame(clear);
        renderer_->submit(list);
        // The counter gives each picture of a test its own file name.
        const std::string path = folder_ + "/frame" + std::to_string(frames_++) + ".png";
        // The picture is saved after submit and before endFrame. ASSERT leaves only this method,
        // so the calling test runs on after a failure.
        ASSERT_TRUE(renderer_->savePng(path));
        renderer_->endFrame();
        if (picture_) SDL_FreeSurface(picture_);
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        // Converting to RGBA32 lets at() read four bytes per pixel in a known order, whatever
        // format the PNG was loaded in.
        picture_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    // The pixel under design point (x, y) of the last saved picture.
    Rgba at(float x, float y) const {
        // The casts cut off fractions: at(10.5, 20.5) reads column 10 and row 43, from 64 - 20.5 =
        // 43.5. Keep x from 0 to below 64 and y above 0 up to 64, since y = 0 would give row 64,
        // one past the last. A picture must have been drawn first.
        const int px = static_cast<int>(x), py = static_cast<int>(kSize - y);
        const auto* p = static_cast<const uint8_t*>(picture_->pixels) + py * picture_->pitch + px * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    ~RenderTest() override {
        if (picture_) SDL_FreeSurface(picture_);
    }

    std::unique_ptr<tp::SdlRenderer> renderer_;
    std::vector<std::string> errors_;
    std::string folder_;
    SDL_Surface* picture_ = nullptr;
    int frames_ = 0;
};

// A solid quad over the design rectangle.
inline void addSolidQuad(tp::DrawList& list, const tp::Rect& r, tp::Color4B color,
                         tp::BlendMode blend = tp::BlendMode::Normal) {
    // Corners run counter-clockwise from the bottom left, with y up. Texture coordinates stay zero
    // because the quad is added with no texture.
    const tp::Vertex quad[4] = {{{r.minX(), r.minY()}, color, {}},
                                {{r.maxX(), r.minY()}, color, {}},
                                {{r.maxX(), r.maxY()}, color, {}},
                                {{r.minX(), r.maxY()}, color, {}}};
    list.addQuad(nullptr, quad, blend);
}
