/*
 * Checks how a UILayer picks the widget under a point and how a touch then travels to it. The
 * fixture hangs one root panel in a layer of the running scene; tests fill it with named 100 x 100
 * squares and either ask widgetAt directly or send touches through the dispatcher. Names identify
 * the taker, and listeners log what each widget hears. Other tests remove the layer during a
 * touch, which puts object lifetime to the test as well.
 */
#include "engine/ui/UILayer.h"

#include <functional>

#include "UITest.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"

using namespace tp;

namespace {

// A touch-enabled 100 x 100 square centred on `centre` of its parent.
Widget* square(const char* name, Vec2 centre) {
    Widget* widget = Widget::create();
    widget->setName(name);
    widget->setContentSize(Size(100, 100));
    widget->setPosition(centre);
    widget->setTouchEnabled(true);
    return widget;
}

// Claims every touch below the UI layer and counts them.
class Below : public Layer {
public:
    // Follows the two-step creation of the engine's nodes: construct, then hand the result of init
    // to createWith.
    static Below* create() {
        auto* layer = new Below;
        return createWith(layer, layer->init());
    }
    bool onTouchBegan(Touch*) override {
        ++began;
        // Returning true claims the touch.
        return true;
    }
    int began = 0;
};

class UILayerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        layer = UILayer::create();
        root = Panel::create();
        root->setContentSize(Size(640, 960));
        layer->addWidget(root);
        scene->addChild(layer);
    }
    UILayer* layer = nullptr;
    Panel* root = nullptr;
};

// The root and the layer are not moved from their defaults, so the tests use this point both as a
// position in the root and as a screen position.
const Vec2 kSpot(200, 200);

}  // namespace

// Four widgets under one spot; each step changes the tree and names who takes the touch.
TEST_F(UILayerTest, TheTopmostShownWidgetTakesTheTouch) {
    Widget* first = square("first", kSpot);
    Widget* second = square("second", kSpot);
    Widget* under = square("under", kSpot);
    Panel* hidden = Panel::create();
    hidden->setContentSize(Size(640, 960));
    hidden->setVisible(false);
    Widget* nested = square("nested", kSpot);
    hidden->addChild(nested);
    root->addChild(first);
    root->addChild(second);
    // Added last but with z order -1, so z order must win over the order of adding; the hidden
    // panel has 5 and would be on top if shown.
    root->addChild(under, -1);
    root->addChild(hidden, 5);

    struct Step {
        const char* change;
        std::function<void()> apply;
        const char* taker;
    };
    // The steps build on each other, so their order matters: the panel shown in the second step
    // stays shown, and its child stays untouchable from the third on.
    const Step steps[] = {
        {"as built: the later sibling is on top, the hidden panel's child cannot take it", [] {}, "second"},
        {"show the panel", [&] { hidden->setVisible(true); }, "nested"},
        {"a widget with touch off lets the touch through", [&] { nested->setTouchEnabled(false); }, "second"},
        {"hide the top sibling", [&] { second->setVisible(false); }, "first"},
        {"disable the next", [&] { first->setEnabled(false); }, "under"},
        {"raise the first above everything", [&] { first->setEnabled(true); root->reorderChild(first, 9); }, "first"},
        {"hide the root: nothing takes it", [&] { root->setVisible(false); }, ""},
    };
    for (const Step& step : steps) {
        step.apply();
        Widget* taker = layer->widgetAt(kSpot);
        // No taker is written as an empty name.
        EXPECT_EQ(taker ? taker->getName() : "", step.taker) << step.change;
    }
    EXPECT_EQ(layer->widgetAt(Vec2(400, 400)), nullptr);
}

TEST_F(UILayerTest, AChildIsHitBeforeItsParentAndChildrenUnderItAfter) {
    Widget* parent = square("parent", kSpot);
    // Child positions count from the parent's lower left corner, so (50, 50) is the parent's
    // centre and falls on the same screen point: 200 - 50 + 50 = 200.
    parent->addChild(square("behind", Vec2(50, 50)), -1);
    root->addChild(parent);
    EXPECT_EQ(layer->widgetAt(kSpot)->getName(), "parent");
    parent->addChild(square("front", Vec2(50, 50)));
    EXPECT_EQ(layer->widgetAt(kSpot)->getName(), "front");
}

TEST_F(UILayerTest, TouchesNoWidgetTakesGoOnToTheLayersBelow) {
    Below* below = Below::create();
    below->setTouchMode(TouchMode::OneByOne);
    // Puts this layer behind the UI layer in the dispatcher's order, so it hears only what the
    // widgets leave.
    below->setTouchPriority(10);
    below->setTouchEnabled(true);
    scene->addChild(below);
    root->addChild(square("button", kSpot));

    tap(kSpot);
    // The count is never reset: 0 after a tap on the button, 1 after a tap beside it, 2 once the
    // UI layer stops taking touches.
    EXPECT_EQ(below->began, 0);
    tap(Vec2(500, 500));
    EXPECT_EQ(below->began, 1);
    layer->setTouchEnabled(false);
    tap(kSpot);
    EXPECT_EQ(below->began, 2);
}

TEST_F(UILayerTest, TheWidgetThatTookATouchHearsItToTheEnd) {
    Widget* left = square("left", Vec2(100, 200));
    Widget* right = square("right", Vec2(300, 200));
    root->addChild(left);
    root->addChild(right);
    std::string log;
    for (Widget* w : {left, right})
        w->addTouchEventListener([&log](Widget* sender, TouchEventType type) {
            // Indexed by the enum's value, so the names must stay in the order of TouchEventType.
            const char* names[] = {":began ", ":moved ", ":ended ", ":canceled "};
            log += sender->getName() + names[static_cast<int>(type)];
        });
    down(Vec2(100, 200));
    // The finger ends up over the right square, yet that one hears nothing: the touch stays with
    // the left, which gets a cancel because the lift is outside it.
    move(Vec2(300, 200));
    up(Vec2(300, 200));
    EXPECT_EQ(log, "left:began left:moved left:canceled ");
}

TEST_F(UILayerTest, AReleaseThatRemovesTheLayerIsSafe) {
    Widget* close = square("close", kSpot);
    root->addChild(close);
    bool closed = false;
    // Captured by value for the callback, since the fixture's own pointer is cleared before the
    // tap.
    UILayer* dialog = layer;
    close->setReleaseCallback([&closed, dialog](Widget*) {
        dialog->removeFromParent();
        // Written after the removal, through the callback's own capture, so the callback must
        // survive until it returns even though its widget has just left the scene.
        closed = true;
    });
    // From here the scene holds the only reference, as on a real frame.
    AutoreleasePool::current().drain();
    // The layer goes away during the tap, so the fixture must not keep a pointer to it.
    layer = nullptr;
    tap(kSpot);
    EXPECT_TRUE(closed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(UILayerTest, LeavingTheScreenCancelsATouchInFlight) {
    Widget* held = square("held", kSpot);
    root->addChild(held);
    std::string log;
    held->addTouchEventListener([&](Widget*, TouchEventType type) {
        if (type == TouchEventType::Canceled) log += "canceled";
    });
    down(kSpot);
    // Keeps the layer and its widgets alive past the removal, so the held widget can still be read
    // below.
    layer->retain();
    layer->removeFromParent();
    EXPECT_EQ(log, "canceled");
    EXPECT_FALSE(held->isHighlighted());
    layer->release();
}

TEST_F(UILayerTest, FindsWidgetsByNameInEveryTree) {
    Panel* second = Panel::create();
    second->addChild(square("deep", kSpot));
    layer->addWidget(second);
    root->addChild(square("shallow", kSpot));
    // Checks the parent as well as the name, which shows that the widget came from the right tree.
    EXPECT_EQ(layer->getWidgetByName("deep")->getParent(), second);
    EXPECT_EQ(layer->getWidgetByName("shallow")->getParent(), root);
    EXPECT_EQ(layer->getWidgetByName("absent"), nullptr);
}
