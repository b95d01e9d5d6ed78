// The map and the level dialog rendered offscreen. The pictures are kept next
// to the test program (map-*.png) for a person to look at; a few pixels are
// checked: the road pictures cover the whole view wherever it is scrolled,
// and the dialog's earned stars are gold and the others grey.
#include <SDL.h>
#include <SDL_image.h>  // reads the saved picture back to look at its pixels

#include <cstdlib>

#include "MapFixture.h"
#include "support/Picture.h"
#include "engine/render/SdlRenderer.h"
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

}  // namespace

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
