// The map and the level dialog rendered offscreen. The pictures are kept next
// to the test program (map-*.png) for a person to look at; a few pixels are
// checked: the road pictures cover the whole view wherever it is scrolled,
// and the dialog's earned stars are gold and the others grey. The road holds
// pixels only near the view, and a map built again shows the same picture.
#include <SDL.h>
#include <SDL_image.h>  // reads the saved picture back to look at its pixels

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "MapFixture.h"
#include "support/Picture.h"
#include "Classes/map/PathPictures.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIHelper.h"

using maptest::MapFixture;

namespace {

bool isBackdrop(Rgb c) { return c.r == 240 && c.g == 236 && c.b == 225; }
bool isGold(Rgb c) { return c.r > 200 && c.g > 150 && c.r - c.b > 80; }
bool isGrey(Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25; }

bool render(const std::string& file) {
    auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
    if (!renderer) return false;
    tp::Director::getInstance()->drawScene(*renderer);
    return renderer->savePng(file);
}

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int roadPicturesCached() {
    int count = 0;
    for (const std::string& file : PathPictures::fileNames())
        count += tp::TextureCache::getInstance()->getTextureForKey(file) != nullptr;
    return count;
}

int roadPicturesDecodingAhead() {
    int count = 0;
    for (const std::string& file : PathPictures::fileNames())
        count += tp::TextureCache::getInstance()->isDecodingAhead(file);
    return count;
}

}  // namespace

TEST_F(MapFixture, OnlyTheRoadPicturesNearTheViewHoldPixelsWhereverItIsScrolled) {
    openUpTo(1);
    PathLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    const float height = map->getPathHeight();
    const float view = PathLayer::kViewHeight;
    const float tops[] = {view, height * 0.5f, height, view};  // bottom, middle, top, and back down
    for (float top : tops) {
        SCOPED_TRACE(top);
        map->getScrollView()->setContentOffset(tp::Vec2(0, view - top));
        frames(1);  // a texture made this frame is held by the frame's pool until it ends
        const float bottom = top - view;
        for (tp::Sprite* picture : map->getPathPictures().sprites()) {
            const float from = picture->getPositionY() - picture->getContentSize().height * 0.5f;
            const float to = from + picture->getContentSize().height;
            const bool inView = from < top && to > bottom;
            const bool far = to < bottom - PathPictures::kKeepMargin || from > top + PathPictures::kKeepMargin;
            if (inView) {
                EXPECT_NE(picture->getTexture(), nullptr) << from;
            }
            if (far) {
                EXPECT_EQ(picture->getTexture(), nullptr) << from;
            }
        }
        EXPECT_LE(map->getPathPictures().loadedCount(), 4);
        // A picture let go is gone from the cache too, so its memory is free.
        EXPECT_EQ(roadPicturesCached(), map->getPathPictures().loadedCount());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapFixture, AMapThatGoesLetsGoOfItsRoadAndAPreparedReturnShowsTheSamePicture) {
    openUpTo(60);
    data->setLastPlayLevel(60);
    PathLayer* first = showMap();
    ASSERT_NE(first, nullptr);
    frames(2);
    ASSERT_TRUE(render("map-before-return.png"));
    first->removeFromParent();
    frames(1);
    EXPECT_EQ(roadPicturesCached(), 0);

    // Decoded ahead as a result screen does, then taken by the map built next.
    PathLayer::preparePictures(data);
    EXPECT_GT(roadPicturesDecodingAhead(), 0);
    PathLayer* second = showMap();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(roadPicturesDecodingAhead(), 0);
    frames(2);
    ASSERT_TRUE(render("map-after-return.png"));
    const std::string before = bytesOf("map-before-return.png");
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(before == bytesOf("map-after-return.png"));

    // Decoded for a map that does not come: let go again.
    second->removeFromParent();
    frames(1);
    PathLayer::preparePictures(data);
    PathLayer::dropPreparedPictures();
    EXPECT_EQ(roadPicturesDecodingAhead(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapFixture, TheRoadCoversTheViewAtTheBottomTheMiddleAndTheTop) {
    struct Case {
        int marker;
        const char* file;
    };
    const Case cases[] = {{1, "map-bottom.png"}, {60, "map-middle.png"}, {120, "map-top.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        openUpTo(c.marker);
        data->setLevelStarCount(c.marker > 1 ? c.marker - 1 : 1, 3);
        data->setLastPlayLevel(c.marker);
        PathLayer* map = showMap();
        frames(2);
        ASSERT_TRUE(render(c.file));
        Picture picture(c.file);
        ASSERT_TRUE(picture.loaded());
        // Above the 20-point strip under the view, only the road pictures and what stands on them.
        int uncovered = 0;
        for (int y = 24; y < 1136; y += 16)
            for (int x = 2; x < 640; x += 16) uncovered += isBackdrop(picture.at(tp::Vec2(x, y)));
        EXPECT_EQ(uncovered, 0);
        EXPECT_TRUE(isBackdrop(picture.at(tp::Vec2(320, 8))));
        map->removeFromParent();
    }
}

TEST_F(MapFixture, TheDialogShowsEarnedStarsInGoldForEveryGoal) {
    openUpTo(5);
    data->setLevelStarCount(5, 2);
    data->setMaxScore(5, 7300);
    data->unlockHeroHole(0);
    data->ownHero(0, 3);
    PathLayer* map = showMap();
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        LevelDetailLayer* dialog = openDialog(map, 5, {{"targetMode", mode}, {"scoreTarget1", 5000}});
        frames(30);  // slid in
        const std::string file = "map-dialog-" + std::to_string(mode) + ".png";
        ASSERT_TRUE(render(file));
        Picture picture(file);
        ASSERT_TRUE(picture.loaded());
        EXPECT_TRUE(isGold(picture.at(worldCentre(tp::UIHelper::seekWidgetByName(dialog, "star1")))));
        EXPECT_TRUE(isGold(picture.at(worldCentre(tp::UIHelper::seekWidgetByName(dialog, "star2")))));
        EXPECT_TRUE(isGrey(picture.at(worldCentre(tp::UIHelper::seekWidgetByName(dialog, "Image_starBg3")))));
        dialog->removeFromParent();
    }
}
