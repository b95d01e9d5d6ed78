// The map prepares the game screen: the board's and the HUD's pictures and the
// HUD font's pages go to worker threads ahead, and the level that follows takes
// them instead of decoding them itself.
#include <gtest/gtest.h>

#include "Classes/board/GridObjectArray.h"
#include "Classes/game/GameScene.h"
#include "engine/render/Texture.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/resources/TextureCache.h"
#include "game/HudFixture.h"

namespace {

using hudtest::HudFixture;
using hudtest::scoreLevel;

class GameScenePrepareTest : public HudFixture {};

TEST_F(GameScenePrepareTest, TheGameScreensPicturesAreOnTheirWayAndTheFirstLevelTakesThem) {
    tp::TextureCache* cache = tp::TextureCache::getInstance();
    tp::BMFontConfiguration::removeAllCached();
    const char* const pictures[] = {GridObjectArray::kBackdropPicture, GridObjectArray::kLatticePicture,
                                    "UI/hud_top.png", "UI/bar_fill.png"};
    for (const char* picture : pictures) {
        if (tp::Texture* texture = cache->getTextureForKey(picture)) cache->removeTexture(texture);
    }
    GameScene::prepare();
    for (const char* picture : pictures) {
        SCOPED_TRACE(picture);
        EXPECT_TRUE(cache->isDecodingAhead(picture));
    }
    // The font is read at once; its page is a texture whose pixels are still on their way.
    EXPECT_NE(cache->getTextureForKey("UI/labelBmfontWHITE.png"), nullptr);
    // Frame names in the layout are no files: nothing goes looking for them.
    EXPECT_FALSE(cache->isDecodingAhead("star01.png"));

    ASSERT_NE(hud(scoreLevel()), nullptr);
    for (const char* picture : {GridObjectArray::kBackdropPicture, GridObjectArray::kLatticePicture, "UI/hud_top.png"}) {
        SCOPED_TRACE(picture);
        EXPECT_FALSE(cache->isDecodingAhead(picture));
        tp::Texture* texture = cache->getTextureForKey(picture);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->surface(), nullptr);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
