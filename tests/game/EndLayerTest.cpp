// The continue offer and the quit offer: texts by mode, the goal panels of
// each target mode, and what its two buttons do to the level underneath.
#include <gtest/gtest.h>

#include "Classes/game/EndLayer.h"
#include "Classes/game/LoseLayer.h"
#include "Classes/shell/KeybackLayer.h"
#include "engine/input/KeyDispatcher.h"
#include "ResultFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelAtlasWidget.h"
#include "engine/ui/LabelBMFontWidget.h"

namespace {

using resulttest::ResultFixture;

// Opens the offer on boards set up by hand and checks what it shows and what its buttons do. A
// test fills in the board first, then open() adds the offer to it, and the helpers read labels,
// counters, ticks and panels by their layout names. Taps and key presses go through the real input
// path, with time run on for the slides. Loops that build several boards remove each one before
// the next, since EndLayer::getIns() knows a single offer.
class EndLayerTest : public ResultFixture {
protected:
    // Joining the board as a child is what gives the offer its level, so the board's state has to
    // be complete before this call. It uses EXPECT because a fatal assertion cannot be used in a
    // function that returns a value; callers check for null.
    EndLayer* open(GridObjectArray* owner, bool quitMode) {
        EndLayer* offer = EndLayer::create(quitMode);
        EXPECT_NE(offer, nullptr);
        if (offer) owner->addChild(offer);
        return offer;
    }
    // A missing widget gives a text with its name in it, so the comparison fails readably instead
    // of crashing on null.
    static std::string label(EndLayer* offer, const char* name) {
        auto* text = widget<tp::LabelBMFontWidget>(offer, name);
        return text ? text->getText() : "<missing " + std::string(name) + ">";
    }
    static std::string counter(EndLayer* offer, int n) {
        auto* text = widget<tp::LabelAtlasWidget>(offer, "LabelAtlas_" + std::to_string(n));
        return text ? text->getStringValue() : "<missing>";
    }
    // A box that is not found counts as not ticked.
    static bool ticked(EndLayer* offer, int n) {
        auto* box = widget<tp::CheckBox>(offer, "CheckBox_" + std::to_string(n));
        return box && box->isSelected();
    }
    // A panel that is not found counts as hidden.
    static bool panelShown(EndLayer* offer, int n) {
        tp::Widget* panel = widget(offer, "Panel_" + std::to_string(n));
        return panel && panel->isVisible();
    }
};

TEST_F(EndLayerTest, TextsFollowTheMode) {
    struct Case {
        bool quitMode;
        // A limit of 0 means the level is not played by that measure: 20 and 0 is a move level, 0
        // and 60 a time level.
        int moveLimit, timeLimit;
        const char* title;
        const char* goOn;  // a failed level's button says what continuing gives
    } cases[] = {
        {true, 20, 0, "Leave this level?", "Keep playing"},
        {false, 20, 0, "Not this time!", "+3 moves"},
        {false, 0, 60, "Not this time!", "+10 seconds"},
    };
    for (const Case& c : cases) {
        GridObjectArray* owner = board(resulttest::rules(0, c.moveLimit, c.timeLimit));
        EndLayer* offer = open(owner, c.quitMode);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->isQuitMode(), c.quitMode);
        EXPECT_EQ(EndLayer::getIns(), offer);
        EXPECT_EQ(label(offer, "title"), c.title) << c.quitMode;
        EXPECT_EQ(label(offer, "LabelBMFont_6"), "Give up");
        EXPECT_EQ(label(offer, "LabelBMFont_7"), c.goOn) << c.quitMode;
        owner->removeFromParent();
        // Lets the removed board and its offer go before the next pair is built.
        frames(1);
    }
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EndLayerTest, GoalPanelsAndCountersByTargetMode) {
    struct Case {
        const char* what;
        int mode;
        int score;
        // Lambdas without captures convert to this plain function pointer; each one writes the
        // goal counts of its row into the board.
        void (*setUp)(GridObjectArray&);
        // Entry n - 1 belongs to Panel_n. Panel 1 is the score and is shown in each row, 2 is
        // jelly, 3 the first ingredient or the gourds, 4 the second ingredient.
        bool shown[4];
        // Written as reached/needed. Jelly counts what is cleared, so 20 at the start with 8 left
        // reads 12/20, and a score over its target is not cut: 1500/1000.
        const char* counters[4];  // null: not looked at
        // A tick needs the full amount: 999/1000 has none, 1000/1000 has one.
        bool ticks[4];
    } cases[] = {
        {"score level at exactly target 1", 0, 1000, [](GridObjectArray&) {},
         {true, false, false, false}, {"1000/1000", nullptr, nullptr, nullptr}, {true, false, false, false}},
        {"jelly level, 12 of 20 cleared", 1, 999,
         [](GridObjectArray& b) { b.initJellyCount = 20; b.jellyLeft = 8; },
         {true, true, false, false}, {"999/1000", "12/20", nullptr, nullptr}, {false, false, false, false}},
        {"jelly level, all cleared", 1, 3000,
         [](GridObjectArray& b) { b.initJellyCount = 20; b.jellyLeft = 0; },
         {true, true, false, false}, {"3000/1000", "20/20", nullptr, nullptr}, {true, true, false, false}},
        {"ingredients, no xiandan needed", 2, 0,
         [](GridObjectArray& b) { b.ingredientKinds[0].needed = 3; b.ingredientKinds[0].arrived = 3; },
         {true, false, true, false}, {"0/1000", nullptr, "3/3", nullptr}, {false, false, true, false}},
        {"ingredients, both kinds", 2, 1500,
         [](GridObjectArray& b) {
             // One kind is short and the other complete, which shows that panels 3 and 4 are
             // ticked separately.
             b.ingredientKinds[0].needed = 2; b.ingredientKinds[0].arrived = 1;
             b.ingredientKinds[1].needed = 2; b.ingredientKinds[1].arrived = 2;
         },
         {true, false, true, true}, {"1500/1000", nullptr, "1/2", "2/2"}, {true, false, false, true}},
        {"gourds, 4 of 6", 3, 100, [](GridObjectArray& b) { b.setNeedGourd(6); b.gourdCount = 4; },
         {true, false, true, false}, {"100/1000", nullptr, "4/6", nullptr}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridObjectArray* owner = board(resulttest::rules(c.mode, 20));
        owner->targetMode = c.mode;
        owner->score = c.score;
        // Has to run before open(): the panels are read straight afterwards, with no frame in
        // between.
        c.setUp(*owner);
        EndLayer* offer = open(owner, false);
        ASSERT_NE(offer, nullptr);
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(panelShown(offer, n), c.shown[n - 1]) << "Panel_" << n;
            if (c.counters[n - 1]) { EXPECT_EQ(counter(offer, n), c.counters[n - 1]) << "LabelAtlas_" << n; }
            // The tick of a hidden panel is not looked at.
            if (c.shown[n - 1]) { EXPECT_EQ(ticked(offer, n), c.ticks[n - 1]) << "CheckBox_" << n; }
        }
        owner->removeFromParent();
        frames(1);
    }
}

TEST_F(EndLayerTest, VisiblePanelsCloseUpWithoutOverlapping) {
    // Mode 2 without xiandan shows panels 1 and 3: 3 must stand right under 1,
    // not where the hidden panel 2 leaves a hole.
    GridObjectArray* owner = board(resulttest::rules(2, 20));
    owner->targetMode = 2;
    owner->ingredientKinds[0].needed = 2;
    EndLayer* offer = open(owner, false);
    tp::Widget* first = widget(offer, "Panel_1");
    tp::Widget* third = widget(offer, "Panel_3");
    ASSERT_TRUE(first && third);
    // Y grows upwards and a panel's position is its lower edge, so this is the bottom of panel 1
    // less the top of panel 3. Above 0 means no overlap; under half a panel's height leaves no
    // room for the hidden panel 2.
    const float gap = first->getPositionY() - (third->getPositionY() + third->getContentSize().height);
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, third->getContentSize().height / 2);
}

TEST_F(EndLayerTest, GourdLevelsShowAGourdOnTheThirdPanel) {
    GridObjectArray* owner = board(resulttest::rules(3, 20));
    owner->targetMode = 3;
    owner->setNeedGourd(5);
    EndLayer* offer = open(owner, false);
    auto* icon = widget<tp::ImageView>(offer, "ImageView_3");
    ASSERT_NE(icon, nullptr);
    // The expected size comes from the gourd frame itself, so the test holds if the picture is
    // redrawn at another size.
    const tp::Size gourd = tp::Sprite::createWithSpriteFrameName(EndLayer::kGourdFrame)->getContentSize();
    EXPECT_EQ(icon->getContentSize().width, gourd.width);
    EXPECT_EQ(icon->getContentSize().height, gourd.height);
}

TEST_F(EndLayerTest, HangsFromTheTopAndSlidesIn) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    EndLayer* offer = open(owner, true);
    tp::Widget* root = widget(offer, "Panel_gameend");
    ASSERT_NE(root, nullptr);
    const float visibleHeight = tp::Director::getInstance()->getVisibleSize().height;
    // The root is placed by its lower edge, so the visible height less the layout's height brings
    // its top to the top of the screen.
    EXPECT_FLOAT_EQ(root->getPositionY(), visibleHeight - EndLayer::kLayoutHeight);
    EXPECT_TRUE(offer->isMovedIn());
    // isMovedIn() is true as soon as the offer is added, while the layer still stands almost a
    // screen width to the right; the slide brings it to 0.
    EXPECT_GT(offer->getPositionX(), 600);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(offer->getPositionX(), 0);
}

TEST_F(EndLayerTest, GoingOnFromTheQuitOfferChangesNothing) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    owner->score = 700;
    const short moves = owner->getLeftMove();
    EndLayer* offer = open(owner, true);
    seconds(0.5f);
    tap(widget(offer, "Button_revive"));
    // The offer stops being the current one at the tap, but it stays a child of the board until it
    // has slid out.
    EXPECT_EQ(EndLayer::getIns(), nullptr);
    seconds(0.3f);  // the slide out
    EXPECT_TRUE(childrenOf<EndLayer>(owner).empty());
    // In quit mode the same button gives no moves and leaves revived unset, so the one continue is
    // still to be had.
    EXPECT_EQ(owner->getLeftMove(), moves);
    EXPECT_EQ(owner->score, 700);
    EXPECT_FALSE(owner->revived);
    EXPECT_FALSE(owner->levelFinished);
    EXPECT_TRUE(childrenOf<LoseLayer>(owner).empty());
}

TEST_F(EndLayerTest, GivingUpShowsTheFailureScreenInBothModes) {
    for (bool quitMode : {true, false}) {
        GridObjectArray* owner = board(resulttest::rules(0, 20));
        EndLayer* offer = open(owner, quitMode);
        seconds(0.5f);
        tap(widget(offer, "Button_end"));
        // One frame is enough here: giving up removes the offer without waiting for a slide out.
        frames(1);
        EXPECT_EQ(EndLayer::getIns(), nullptr);
        EXPECT_TRUE(childrenOf<EndLayer>(owner).empty()) << quitMode;
        const auto lose = childrenOf<LoseLayer>(owner);
        ASSERT_EQ(lose.size(), 1u) << quitMode;
        EXPECT_TRUE(lose[0]->isMovedIn());
        EXPECT_FALSE(owner->gameLayer->isVisible());
        // An end of the level behind it opens nothing more.
        owner->showLoseLayer();
        // Still one: the failure screen opened by the button also blocks the one the board would
        // open.
        EXPECT_EQ(childrenOf<LoseLayer>(owner).size(), 1u);
        EXPECT_EQ(EndLayer::getIns(), nullptr);
        seconds(0.5f);
        EXPECT_FLOAT_EQ(lose[0]->getPositionX(), 0);
        EXPECT_FALSE(owner->revived);
        owner->removeFromParent();
        frames(1);
    }
}

TEST_F(EndLayerTest, TheBackKeyOpensTheQuitBoxOverTheOfferAndASecondPressClosesIt) {
    GridObjectArray* owner = board(resulttest::rules(0, 20));
    EndLayer* offer = open(owner, false);
    seconds(0.5f);
    tp::KeyDispatcher* keys = tp::Director::getInstance()->getKeyDispatcher();
    keys->backClicked();
    EXPECT_TRUE(KeybackLayer::isShowing());
    keys->backClicked();
    EXPECT_FALSE(KeybackLayer::isShowing());
    frames(1);
    // The key acts on the quit box alone, so the offer is still current and still on its board.
    EXPECT_EQ(EndLayer::getIns(), offer);
    EXPECT_EQ(offer->getParent(), owner);
}

// The offer hangs from the top of what the screen shows, level with the HUD,
// whatever the window's shape: the design's, a wider one that crops top and
// bottom (where the visible height alone would hang it lower), and a taller one.
TEST_F(EndLayerTest, TheLayoutHangsFromTheTopOfTheVisibleAreaOnEveryScreenShape) {
    tp::Director* director = tp::Director::getInstance();
    // NoBorder scales by the larger ratio. For 768 x 1024 that is 768 / 640 = 1.2, so about 853 of
    // the 1136 units are seen, some 141 are cut off at each end, and the visible top is near 995.
    // 1080 x 2340 scales by height and crops the sides instead.
    for (tp::Size frame : {tp::Size(640, 1136), tp::Size(768, 1024), tp::Size(1080, 2340)}) {
        SCOPED_TRACE(frame.width);
        director->setFrameSize(frame);
        // The visible area is worked out from the frame size, so that is set first.
        director->setDesignResolutionSize(tp::Size(640, 1136), tp::ResolutionPolicy::NoBorder);
        GridObjectArray* owner = board(resulttest::rules(0, 20, 0));
        EndLayer* offer = open(owner, true);
        ASSERT_NE(offer, nullptr);
        seconds(0.5f);  // slid in
        tp::Widget* root = widget(offer, "Panel_gameend");
        ASSERT_NE(root, nullptr);
        // World coordinates take in the layer's own position, so this checks where the layout
        // really stands and not just its place in its parent.
        const tp::Vec2 corner = root->convertToWorldSpace(tp::Vec2(0, 0));
        EXPECT_FLOAT_EQ(corner.x, 0);
        EXPECT_FLOAT_EQ(corner.y + EndLayer::kLayoutHeight, director->getVisibleTop());
        // Goes first, while the board's pointer to it can still be used.
        if (owner->gameLayer) owner->gameLayer->removeFromParent();
        owner->removeFromParent();
    }
}

TEST_F(EndLayerTest, OffAnyBoardItLogsAndStaysUsable) {
    tp::Layer* notABoard = tp::Layer::create();
    scene->addChild(notABoard);
    // Created without a parent; what it stands on only becomes known when it is added to one.
    EndLayer* offer = EndLayer::create(false);
    ASSERT_NE(offer, nullptr);
    notABoard->addChild(offer);
    EXPECT_TRUE(loggedContaining("not on a board"));
    seconds(0.5f);
    // With no board to continue, the button must still slide the offer out and remove it.
    tap(widget(offer, "Button_revive"));
    seconds(0.3f);
    EXPECT_TRUE(notABoard->getChildren().empty());
}

}  // namespace
