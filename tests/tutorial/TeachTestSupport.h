// Shared set-up of the teach overlay tests: the shared player record over a
// store of its own (the overlay reaches the record through PlayData::data()),
// the sheets, a running scene, captured error lines, touches and pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/data/LeadInfo.h"
#include "Classes/data/PlayData.h"
#include "Classes/tutorial/KTTeachLayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "support/ClaimingDelegate.h"
#include "support/RunProgram.h"

namespace teachtest {

// Every test program of this folder starts as a fresh player: the shared store
// is opened on an empty folder before anything makes the player record.
inline PlayData* freshPlayer() {
    static PlayData* data = [] {
        tp::KeyValueStore::openShared(makeTempFolder("teach"));
        return PlayData::data();
    }();
    return data;
}

class TeachFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data = freshPlayer();
        tp::Director::getInstance()->reset();
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
        scene = tp::Scene::create();
        tp::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        tp::Director::getInstance()->reset();
        tp::AutoreleasePool::current().drain();
        tp::setLogSink(nullptr);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) tp::Director::getInstance()->mainLoop(1.0f / 60);
    }

    static KTTeachLayer* overlay() {
        tp::Scene* running = tp::Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<KTTeachLayer*>(running->getChildByTag(KTTeachLayer::kTag)) : nullptr;
    }

    // Shows step `counter` on a fresh overlay, as the board does.
    static KTTeachLayer* show(int& counter) {
        KTTeachLayer* layer = KTTeachLayer::create();
        EXPECT_NE(layer, nullptr);
        if (layer) layer->setLeadSeq(counter);
        return layer;
    }

    // A tap at `p`: true when it reached a handler below the overlay.
    static bool tapReachesGame(tp::Vec2 p) {
        tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
        ClaimingDelegate game;
        touches->addTargetedDelegate(&game, 0, true);
        frames(1);
        touches->touchesBegan({7}, {p});
        touches->touchesEnded({7}, {p});
        touches->removeDelegate(&game);
        frames(1);
        return game.began > 0;
    }

    PlayData* data = nullptr;
    tp::Scene* scene = nullptr;
    std::vector<std::string> errors;
};

// Draws one node over white into a 640 × 1136 picture, one pixel per design point.
class Picture {
public:
    explicit Picture(tp::Node* node) {
        auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
        if (!renderer || !node) return;
        renderer->setViewTransform(tp::AffineTransform{1, 0, 0, -1, 0, 1136});
        tp::DrawList list;
        node->visit(list, node->getParent() ? node->getParent()->nodeToWorldTransform() : tp::AffineTransform::identity(),
                    255, tp::Color3B::white());
        renderer->beginFrame(tp::Color4B(255, 255, 255, 255));
        renderer->submit(list);
        const std::string path = makeTempFolder("teach-shot") + "/shot.png";
        if (renderer->savePng(path)) {
            if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
                surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(loaded);
            }
        }
        renderer->endFrame();
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    // The red channel at design point p: 255 where the screen shows through, about 64 where darkened.
    int redAt(tp::Vec2 p) const {
        const int x = static_cast<int>(p.x), y = 1136 - 1 - static_cast<int>(p.y);
        if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return -1;
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        return row[x * 4];
    }
    bool lit(tp::Vec2 p) const { return redAt(p) > 200; }
    bool dark(tp::Vec2 p) const {
        const int red = redAt(p);
        return red >= 0 && red < 100;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace teachtest
