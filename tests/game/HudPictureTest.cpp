// The HUD over a board, rendered offscreen: the pictures are kept next to the
// test program (hud-*.png) for a person to look at, and a few pixels are
// checked: gold and grey star markers, the filled and the empty bar.
#include <SDL.h>
#include <SDL_image.h>  // reads the saved picture back to look at its pixels
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "support/Picture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/LoadingBar.h"

using hudtest::HudFixture;
using hudtest::Rules;
using hudtest::scoreLevel;

namespace {

bool isGold(Rgb c) { return c.r > 200 && c.g > 150 && c.r - c.b > 80; }
bool isGrey(Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25; }

}  // namespace

class HudPictureTest : public HudFixture {
protected:
    // Builds the scene, gives the HUD its first values as the board's hook-up does, and renders it.
    GameLayer* render(const Rules& rules, int score, const std::string& file) {
        GameLayer* layer = hud(rules);
        GridObjectArray* b = layer->getBoard();
        layer->changeScoreLeve();
        if (b->targetMode == 2) {
            layer->changePeach(0);
            layer->changeXiandan(0);
        } else if (b->targetMode == 3) {
            layer->changeHulu(0);
        } else {
            layer->changeGoalScore(b->scoreTarget[0]);
        }
        frames(240);  // the board slides in and the opening pulse ends
        b->score = score;
        layer->changeScoreLeve();
        auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
        EXPECT_TRUE(renderer);
        if (!renderer) return layer;
        tp::Director::getInstance()->drawScene(*renderer);
        EXPECT_TRUE(renderer->savePng(file));
        return layer;
    }
};

TEST_F(HudPictureTest, AScoreLevelShowsReachedStarsInGoldAndTheBarFilledToTheScore) {
    data->unlockHeroHole(3);
    data->unlockHeroHole(4);
    data->ownHero(3, 2);
    data->ownHero(4, 1);
    GameLayer* layer = render(scoreLevel(), 2500, "hud-score.png");
    Picture picture("hud-score.png");
    ASSERT_TRUE(picture.loaded());
    const tp::Vec2 star1 = worldPosition(widget(layer, "star1"));
    const tp::Vec2 star3 = worldPosition(widget(layer, "star3"));
    EXPECT_TRUE(isGold(picture.at(star1)));
    EXPECT_TRUE(isGrey(picture.at(star3)));
    // 2500 of 4000 fills 62 % of the bar: a point at 55 % shows the fill, one at 70 % the empty track.
    auto* bar = widget(layer, "LoadingBar_score");
    const tp::Rect box = bar->getBoundingBox();
    const float y = bar->getParent()->convertToWorldSpace(tp::Vec2(0, box.midY())).y;
    const float left = bar->getParent()->convertToWorldSpace(tp::Vec2(box.minX(), 0)).x;
    const Rgb filled = picture.at({left + box.size.width * 0.55f, y});
    const Rgb empty = picture.at({left + box.size.width * 0.70f, y});
    EXPECT_GT(std::abs(filled.r - empty.r) + std::abs(filled.g - empty.g) + std::abs(filled.b - empty.b), 60);
}

TEST_F(HudPictureTest, AGourdLevelShowsTheLoneGourdCounter) {
    GameLayer* layer = render(scoreLevel({{"targetMode", 3}, {"calabash", 6}}), 0, "hud-gourds.png");
    Picture picture("hud-gourds.png");
    ASSERT_TRUE(picture.loaded());
    EXPECT_TRUE(isGrey(picture.at(worldPosition(widget(layer, "star1")))));
    // The gourd picture covers its counter's place: not the cream of the panel behind it.
    const Rgb gourd = picture.at(layer->getHuluPosition());
    EXPECT_FALSE(gourd.r > 240 && gourd.g > 230 && gourd.b > 200);
}
