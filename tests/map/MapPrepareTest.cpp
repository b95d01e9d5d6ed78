// The map prepares the game screen once its cross-fade in is over, when the
// screen before it has let go of its pictures, not while both are shown.
#include "MapFixture.h"

#include "Classes/board/GridObjectArray.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"
#include "engine/director/TransitionScene.h"

using maptest::MapFixture;

TEST_F(MapFixture, TheGameScreenIsPreparedOnceTheCrossFadeIntoTheMapIsOver) {
    openUpTo(1);
    tp::TextureCache* cache = tp::TextureCache::getInstance();
    // The cache is shared by the whole process, so a backdrop left from earlier would satisfy the
    // last check without any preparing.
    if (tp::Texture* backdrop = cache->getTextureForKey(GridObjectArray::kBackdropPicture)) cache->removeTexture(backdrop);
    tp::Scene* mapScene = tp::Scene::create();
    PathLayer* map = PathLayer::createWithPlayData(data);
    ASSERT_NE(map, nullptr);
    mapScene->addChild(map);
    constexpr float kFade = 0.5f;
    tp::Director* director = tp::Director::getInstance();
    director->replaceScene(tp::TransitionCrossFade::create(kFade, mapScene));
    int frames = 0;
    // The transition is the running scene until the fade ends. The cap of 120 frames is 2 s, four
    // times the fade, so a stuck transition fails the test instead of hanging it.
    for (; director->getRunningScene() != mapScene && frames < 120; ++frames) {
        director->mainLoop(1.0f / 60);
        // Asked again after the step, since the frame that ends the fade may already start the
        // decoding.
        if (director->getRunningScene() != mapScene) {
            EXPECT_FALSE(cache->isDecodingAhead(GridObjectArray::kBackdropPicture)) << "frame " << frames;
        }
    }
    ASSERT_EQ(director->getRunningScene(), mapScene) << "the cross-fade never ended";
    // 0.5 s at 60 frames a second is 30 frames; 25 leaves some slack.
    EXPECT_GE(frames, 25) << "the cross-fade lasts " << kFade << " s";
    EXPECT_TRUE(cache->isDecodingAhead(GridObjectArray::kBackdropPicture) ||
                cache->getTextureForKey(GridObjectArray::kBackdropPicture));
}
