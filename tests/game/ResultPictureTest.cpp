// The three result dialogs rendered offscreen: the pictures are kept next to
// the test program (result-*.png) for a person to look at, and a few pixels
// are checked: won stars gold and the others grey, a ticked and an unticked
// goal, and the dimmed board under the continue offer.
#include <SDL.h>
#include <SDL_image.h>  // reads the saved picture back to look at its pixels
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include "Classes/game/EndLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/game/WinLayer.h"
#include "ResultFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "support/Picture.h"
#include "engine/director/TransitionScene.h"
#include "engine/render/SdlRenderer.h"

namespace {

using resulttest::ResultFixture;

bool isGold(Rgb c) { return c.r > 200 && c.g > 130 && c.r - c.b > 80; }
bool isGrey(Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25; }
bool isGreenTick(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }

tp::Vec2 centreOf(tp::Widget* widget) {
    const tp::Size size = widget->getContentSize();
    return widget->convertToWorldSpace(tp::Vec2(size.width / 2, size.height / 2));
}

class ResultPictureTest : public ResultFixture {
protected:
    void render(const std::string& file) {
        auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
        ASSERT_TRUE(renderer);
        tp::Director::getInstance()->drawScene(*renderer);
        ASSERT_TRUE(renderer->savePng(file));
    }
    GridObjectArray* settledBoard(int mode) {
        GridObjectArray* owner = board(resulttest::rules(mode, 20));
        seconds(4);  // the slide-in and the goal banner are over
        return owner;
    }
};

TEST_F(ResultPictureTest, TheContinueOfferOfAJellyLevel) {
    GridObjectArray* owner = settledBoard(1);
    owner->score = 1800;
    owner->initJellyCount = 20;
    owner->jellyLeft = 8;
    owner->setLeftMove(0);
    owner->levelFinished = true;
    owner->showLoseLayer();
    seconds(0.5f);
    EndLayer* offer = EndLayer::getIns();
    ASSERT_NE(offer, nullptr);
    render("result-continue.png");
    Picture picture("result-continue.png");
    ASSERT_TRUE(picture.loaded());
    // The score goal is reached and ticked; 12 of 20 jellies is not.
    const Rgb scoreBox = picture.at(centreOf(widget(offer, "CheckBox_1")));
    const Rgb jellyBox = picture.at(centreOf(widget(offer, "CheckBox_2")));
    EXPECT_TRUE(isGreenTick(scoreBox)) << scoreBox.r << "," << scoreBox.g << "," << scoreBox.b;
    EXPECT_FALSE(isGreenTick(jellyBox));
}

TEST_F(ResultPictureTest, TheQuitOfferOfAGourdLevel) {
    GridObjectArray* owner = settledBoard(3);
    owner->setNeedGourd(6);
    owner->gourdCount = 2;
    EndLayer* offer = EndLayer::create(true);
    owner->addChild(offer);
    seconds(0.5f);
    render("result-quit.png");
    Picture picture("result-quit.png");
    ASSERT_TRUE(picture.loaded());
    // Beside the dialog the board is seen through the curtain, darker than the dialog's face.
    // The face just under the title ribbon, above the goal panels.
    const tp::Vec2 under = centreOf(widget(offer, "Image_ribbon")) - tp::Vec2(0, 60);
    const Rgb face = picture.at(under);
    const Rgb beside = picture.at({20, under.y});
    EXPECT_GT(face.r + face.g + face.b, beside.r + beside.g + beside.b + 150);
}

TEST_F(ResultPictureTest, TheFailureScreen) {
    data->setMaxScore(20, 3100);
    GridObjectArray* owner = settledBoard(0);
    owner->score = 640;
    owner->revived = true;
    owner->levelFinished = true;
    owner->showLoseLayer();
    seconds(0.5f);
    render("result-lose.png");
    Picture picture("result-lose.png");
    ASSERT_TRUE(picture.loaded());
    const auto lose = childrenOf<LoseLayer>(owner);
    ASSERT_EQ(lose.size(), 1u);
    const Rgb again = picture.at(centreOf(widget(lose[0], "Button_again")) + tp::Vec2(-80, 0));
    EXPECT_GT(again.r, again.b + 80);  // the orange replay button is drawn
}

TEST_F(ResultPictureTest, TheWinScreenWithTwoStars) {
    data->setMaxScore(20, 2500);
    GridObjectArray* owner = settledBoard(0);
    owner->score = 2500;
    owner->showWinLayer();
    seconds(1.6f);  // the cross-fade and the stars are over
    const auto wins = childrenOf<WinLayer>(tp::Director::getInstance()->getRunningScene());
    ASSERT_EQ(wins.size(), 1u);
    render("result-win.png");
    Picture picture("result-win.png");
    ASSERT_TRUE(picture.loaded());
    for (int i = 1; i <= 3; ++i) {
        const Rgb star = picture.at(centreOf(widget(wins[0], "ImageView_star" + std::to_string(i))));
        if (i <= 2) {
            EXPECT_TRUE(isGold(star)) << "star " << i << ": " << star.r << "," << star.g << "," << star.b;
        } else {
            EXPECT_TRUE(isGrey(star)) << "star " << i << ": " << star.r << "," << star.g << "," << star.b;
        }
    }
}

// Every caption fits its button and every title its ribbon, in both languages.
TEST_F(ResultPictureTest, TextsFitTheirButtonsAndRibbonsInBothLanguages) {
    struct Fit {
        const char* label;
        const char* holder;
        float margin;  // points kept free on each side
    };
    const Fit endFits[] = {{"LabelBMFont_6", "Button_end", 12}, {"LabelBMFont_7", "Button_revive", 12},
                           {"title", "Image_ribbon", 50}};
    const Fit loseFits[] = {{"LabelBMFont_7", "Button_again", 12}, {"label_title", "Image_ribbon", 50},
                            {"label_score", "Image_scores", 12}, {"LabelBMFont_losereason", "Image_bg", 40}};
    const Fit winFits[] = {{"LabelBMFont_7", "Button_again", 12}, {"LabelBMFont_8", "Button_next", 12},
                           {"label_title", "Image_ribbon", 50}, {"label_highscore", "Image_scores", 12}};
    auto check = [](tp::Node* dialog, const Fit* fits, std::size_t count, const char* lang) {
        for (std::size_t i = 0; i < count; ++i) {
            tp::Widget* label = widget(dialog, fits[i].label);
            tp::Widget* holder = widget(dialog, fits[i].holder);
            ASSERT_TRUE(label && holder) << fits[i].label;
            const float width = label->getContentSize().width * label->getScaleX();
            const float room = holder->getContentSize().width * holder->getScaleX() - 2 * fits[i].margin;
            EXPECT_GT(width, 0) << lang << " " << fits[i].label;
            EXPECT_LE(width, room) << lang << " " << fits[i].label;
        }
    };
    for (const char* lang : {"en", "zh"}) {
        resetLocalizedTable(std::string(lang) == "zh" ? "Localized_zh.xml" : "Localized_en.xml");
        data->setMaxScore(20, 123456);
        for (bool quitMode : {true, false}) {
            GridObjectArray* owner = board(resulttest::rules(0, 20));
            EndLayer* offer = EndLayer::create(quitMode);
            owner->addChild(offer);
            check(offer, endFits, std::size(endFits), lang);
            owner->removeFromParent();
        }
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        owner->score = 123456;
        LoseLayer* lose = LoseLayer::create();
        owner->addChild(lose);
        check(lose, loseFits, std::size(loseFits), lang);
        WinLayer* win = WinLayer::create();
        win->setUserObject(owner);
        scene->addChild(win, 5);
        check(win, winFits, std::size(winFits), lang);
        if (std::string(lang) == "zh") {
            render("result-win-zh.png");
        }
        win->removeFromParent();
        owner->removeFromParent();
        frames(1);
    }
}

}  // namespace

// A won star falls from ten times its size: while it is large it shows a picture drawn for that
// size, so it stays sharp, and at rest the layout's own 96-point star again.
TEST_F(ResultPictureTest, TheWonStarZoomsFromAPictureDrawnForItsSize) {
    GridObjectArray* owner = settledBoard(0);
    owner->score = 2500;
    owner->showWinLayer();
    tp::ImageView* star = nullptr;
    bool sawZoom = false;
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        const auto wins = childrenOf<WinLayer>(tp::Director::getInstance()->getRunningScene());
        if (wins.empty()) continue;
        star = widget<tp::ImageView>(wins[0], "ImageView_star1");
        ASSERT_NE(star, nullptr);
        if (!star->isVisible()) continue;
        const float shownWidth = star->getContentSize().width * star->getScale();
        if (shownWidth > 2 * 96) {
            sawZoom = true;
            EXPECT_EQ(star->getTextureName(), WinLayer::kZoomPicture);
            EXPECT_LE(shownWidth, 2 * star->getPicture()->getContentSize().width) << "magnified past twice its pixels";
        }
    }
    EXPECT_TRUE(sawZoom);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getTextureName(), "UI/star_big.png");
    EXPECT_FLOAT_EQ(star->getScale(), 1);
    EXPECT_FLOAT_EQ(star->getContentSize().width, 96);
    EXPECT_TRUE(errors.empty());
}
