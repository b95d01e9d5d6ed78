/*
 * Tests the behaviour widgets share, such as touch phases, callbacks and sounds, and then what
 * buttons, loading bars, check boxes and text add to it. The fixture provides a UI layer in the
 * running scene; touches go through the dispatcher at two fixed points, one inside the widget
 * under test and one well outside. Results are read from logs filled by listeners, from the audio
 * record, and from the sprites and labels the widgets show.
 */
#include "engine/ui/Widget.h"

#include <cmath>
#include <limits>

#include "UITest.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/scene/LabelTTF.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UILayer.h"

using namespace tp;

namespace {

class WidgetTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        layer = UILayer::create();
        scene->addChild(layer);
    }
    // A 40 x 20 button centred on (100, 100).
    Button* addButton() {
        // The pictures come from the fixtures directory that the base SetUp made the resource
        // root.
        Button* button = Button::create("ui/button_normal.png", "ui/button_pressed.png", "ui/button_disabled.png");
        button->setPosition(Vec2(100, 100));
        layer->addWidget(button);
        return button;
    }
    UILayer* layer = nullptr;
};

// The button covers 80 to 120 across and 90 to 110 up, so (110, 105) is inside it but off its
// centre.
const Vec2 kInside(110, 105), kOutside(300, 300);

}  // namespace

TEST_F(WidgetTest, PressAndReleaseSoundsFollowTheSwitch) {
    struct Case {
        bool soundOn;
        Vec2 liftAt;
        std::vector<std::string> played;
    };
    // A press always starts inside; a lift outside must drop the release sound, and with the
    // switch off both are silent.
    const Case cases[] = {
        {true, kInside, {Widget::kPressSound, Widget::kReleaseSound}},
        {true, kOutside, {Widget::kPressSound}},
        {false, kInside, {}},
    };
    addButton();
    for (const Case& c : cases) {
        PressSound::setEnabled(c.soundOn);
        // Called for its side effect: it throws away effects recorded before this case.
        playedEffects();
        down(kInside);
        up(c.liftAt);
        EXPECT_EQ(playedEffects(), c.played) << "sound " << c.soundOn << " lift x " << c.liftAt.x;
    }
}

TEST_F(WidgetTest, EveryTouchEnabledWidgetSoundsNotOnlyButtons) {
    Widget* plain = Widget::create();
    plain->setContentSize(Size(50, 50));
    // A 50 x 50 widget centred here covers 75 to 125 both ways, so the same inside point hits it.
    plain->setPosition(Vec2(100, 100));
    layer->addWidget(plain);
    tap(kInside);
    EXPECT_TRUE(playedEffects().empty()) << "touch is off by default";
    plain->setTouchEnabled(true);
    tap(kInside);
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{Widget::kPressSound, Widget::kReleaseSound}));
}

TEST_F(WidgetTest, ListenerHearsEachPhaseAndOnlyAReleaseInsideCounts) {
    Button* button = addButton();
    std::string log;
    int releases = 0;
    button->addTouchEventListener([&](Widget*, TouchEventType type) {
        // Indexed by the enum's value, so the order must match TouchEventType.
        const char* names[] = {"began ", "moved ", "ended ", "canceled "};
        log += names[static_cast<int>(type)];
    });
    button->setReleaseCallback([&](Widget*) { ++releases; });

    down(kInside);
    // Leaving the button does not end the touch: it still hears moves, and coming back before the
    // lift makes the release count.
    move(kOutside);
    move(kInside);
    up(kInside);
    EXPECT_EQ(log, "began moved moved ended ");
    EXPECT_EQ(releases, 1);

    log.clear();
    down(kInside);
    up(kOutside);
    EXPECT_EQ(log, "began canceled ");
    // Still 1, from the first touch: a lift outside is a cancel, not a release.
    EXPECT_EQ(releases, 1);
}

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
    Button* button = addButton();
    auto shown = [&] { return button->getShownPicture()->getTexture()->getPath(); };
    EXPECT_NE(shown().find("button_normal"), std::string::npos);
    down(kInside);
    EXPECT_NE(shown().find("button_pressed"), std::string::npos);
    move(kOutside);
    EXPECT_NE(shown().find("button_normal"), std::string::npos) << "the finger left the button";
    up(kOutside);

    // Bright alone changes the picture here, with the button still enabled.
    button->setBright(false);
    EXPECT_NE(shown().find("button_disabled"), std::string::npos);
    // Bright goes back on first, so the next check sees the disabled picture because of the
    // enabled flag alone.
    button->setBright(true);
    button->setEnabled(false);
    EXPECT_NE(shown().find("button_disabled"), std::string::npos);
    int presses = 0;
    button->setPressCallback([&](Widget*) { ++presses; });
    tap(kInside);
    EXPECT_EQ(presses, 0) << "a disabled button takes no touch";
    int visible = 0;
    // Relies on the button's pictures being its only children, which holds here because no title
    // is set.
    for (Node* child : button->getChildren()) visible += child->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1) << "exactly one picture is on show";
}

TEST_F(WidgetTest, LoadingBarPercentClampsAndCutsThePicture) {
    struct Case {
        float set, percent;
        LoadingBarDirection direction;
        float shownWidth, textureX, spriteX;
    };
    // NaN fails every ordered comparison, so a clamp made of plain less-than tests can let it
    // through; the bar must read it as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The picture is 100 wide. At 30 percent from the right the last 30 columns show: the texture
    // rectangle starts at 100 - 30 = 70 and the sprite moves to 70, so the visible part stays at
    // the right end.
    const Case cases[] = {
        {42.5f, 42.5f, LoadingBarDirection::Left, 42.5f, 0, 0},
        {-10, 0, LoadingBarDirection::Left, 0, 0, 0},
        {150, 100, LoadingBarDirection::Left, 100, 0, 0},
        {nan, 0, LoadingBarDirection::Left, 0, 0, 0},
        {30, 30, LoadingBarDirection::Right, 30, 70, 70},
        {100, 100, LoadingBarDirection::Right, 100, 0, 0},
    };
    LoadingBar* bar = LoadingBar::create("ui/bar.png");
    ASSERT_NE(bar, nullptr);
    // One bar serves the whole table, so each case must also undo what the case before it set.
    for (const Case& c : cases) {
        bar->setDirection(c.direction);
        bar->setPercent(c.set);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.set;
        EXPECT_FLOAT_EQ(bar->getBarSprite()->getTextureRect().size.width, c.shownWidth) << c.set;
        EXPECT_FLOAT_EQ(bar->getBarSprite()->getTextureRect().origin.x, c.textureX) << c.set;
        EXPECT_FLOAT_EQ(bar->getBarSprite()->getPositionX(), c.spriteX) << c.set;
        EXPECT_EQ(bar->getContentSize(), Size(100, 10)) << "the bar keeps its full size";
    }
}

TEST_F(WidgetTest, CheckBoxTogglesOnATapInsideOnly) {
    CheckBox* box = CheckBox::create("ui/box.png", "ui/tick.png");
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(100, 100));
    layer->addWidget(box);
    std::vector<bool> told;
    box->addEventListener([&](CheckBox*, bool selected) { told.push_back(selected); });

    // Starts selected, so the first tap must switch the box off.
    box->setSelectedState(true);
    EXPECT_TRUE(told.empty()) << "setting the state from code tells no one";
    EXPECT_TRUE(box->getCross()->isVisible());
    tap(Vec2(105, 95));
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_FALSE(box->getCross()->isVisible());
    tap(Vec2(105, 95));
    // A press that is lifted outside must neither toggle the box nor tell the listener.
    down(Vec2(105, 95));
    up(kOutside);
    EXPECT_TRUE(box->getSelectedState());
    // Only the two full taps are reported: off, then on again.
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// System-font text needs the bundled font of the real resources.
TEST_F(WidgetTest, TitlesAndTextWidgetsUseTheSystemFont) {
    // Replaces the fixtures root set by SetUp; the widgets below must be created after it to find
    // the font.
    FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
    Button* button = Button::create();
    button->setContentSize(Size(200, 60));
    button->setTitleText("Start");
    button->setTitleColor(Color3B(10, 20, 30));
    LabelTTF* title = button->getTitleLabel();
    ASSERT_NE(title, nullptr) << allErrors();
    EXPECT_EQ(title->getString(), "Start");
    EXPECT_EQ(title->getColor(), Color3B(10, 20, 30));
    // The centre of the 200 x 60 button, which has no picture to give it a size.
    EXPECT_EQ(title->getPosition(), Vec2(100, 30));
    EXPECT_GT(title->getContentSize().width, 0);

    // Builds the widget from layout text, which also checks that the reader passes on font size,
    // colour, box and alignment.
    Widget* widget = LayoutReader::widgetFromString(
        R"({"root": {"kind": "Text", "name": "more", "size": [300, 80],
            "text": {"text": "More levels", "font": "Arial", "fontSize": 36, "color": [166, 166, 166], "align": "center"}}})",
        "inline");
    // The reader returns the base type; the cast gives null if the kind "Text" produced some other
    // widget.
    auto* text = dynamic_cast<TextWidget*>(widget);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "More levels");
    EXPECT_FLOAT_EQ(text->getFontSize(), 36);
    EXPECT_EQ(text->getTextColor(), Color3B(166, 166, 166));
    EXPECT_EQ(text->getContentSize(), Size(300, 80)) << "the set box is the widget's size";
    EXPECT_EQ(text->getLabel()->getHorizontalAlignment(), TextHAlignment::Center);
    // Catches problems that are only logged, such as a font that could not be loaded.
    EXPECT_TRUE(errors.empty()) << allErrors();
}
