// The frame the host loop draws goes through the Director's design-to-pixel
// transform: a window half the design's size shows the whole design area,
// y up, scaled down.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "host/common/HostLoop.h"
#include "support/RunProgram.h"

using namespace tp;

TEST(HostLoopDraw, TheFrameIsDrawnThroughTheDirectorsTransform) {
    Director* director = Director::getInstance();
    director->setFrameSize(Size(320, 568));
    director->setDesignResolutionSize(Size(640, 1136), ResolutionPolicy::NoBorder);
    Scene* scene = Scene::create();
    LayerColor* quarter = LayerColor::create(Color4B(255, 0, 0, 255), 320, 568);  // the design's lower left
    scene->addChild(quarter);
    director->runWithScene(scene);
    auto renderer = SdlRenderer::createOffscreen(320, 568);
    ASSERT_TRUE(renderer);

    HostLoop loop(renderer.get());
    loop.frame(1.0f / 60);
    const std::string folder = makeTempFolder("hostloop-draw");
    ASSERT_TRUE(renderer->savePng(folder + "/frame.png"));
    SDL_Surface* loaded = IMG_Load((folder + "/frame.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    auto red = [&](int x, int y) {
        return static_cast<const uint8_t*>(picture->pixels)[y * picture->pitch + x * 4];
    };
    // Pixels have y down: the design's lower-left quarter is the picture's lower-left quarter.
    EXPECT_GT(red(80, 426), 200);
    EXPECT_LT(red(240, 426), 50);
    EXPECT_LT(red(80, 142), 50);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(loaded);
    std::filesystem::remove_all(folder);
    director->reset();
}

// `--bench`: the first drawn frame is start-up and is kept out of the samples; every later
// frame is one sample of each phase.
TEST(HostLoopDraw, TheFirstDrawnFrameIsKeptOutOfTheFrameSamples) {
    Director* director = Director::getInstance();
    director->setFrameSize(Size(64, 64));
    director->setDesignResolutionSize(Size(64, 64), ResolutionPolicy::NoBorder);
    director->runWithScene(Scene::create());
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    ASSERT_TRUE(renderer);
    HostLoop loop(renderer.get());
    loop.measure();
    for (int i = 0; i < 3; ++i) loop.frame(1.0f / 60);
    for (const auto phase : {FrameTimes::Update, FrameTimes::DrawList, FrameTimes::Submit, FrameTimes::Frame})
        EXPECT_EQ(loop.times().count(phase), 2u) << phase;
    std::ostringstream out;
    loop.times().print(out);
    EXPECT_NE(out.str().find("first frame ms: "), std::string::npos) << out.str();
    director->reset();
}
