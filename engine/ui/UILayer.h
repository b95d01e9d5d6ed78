// UILayer: a layer that holds widget trees and hands touches to them.
//
// A touch goes to the widget drawn on top under the finger, front to back:
// later siblings and children before their parents, following z-order. A
// widget can take it only if it and every node above it up to this layer are
// visible. The widget that took a touch alone hears its moves and its end.
// Nested layers (a curtain, a dialog added on top) are left to their own
// touch registration. Single touches at the layer's priority (default 0);
// a touch no widget takes goes on to the handlers after this layer.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace tp {

class Widget;

class UILayer : public Layer {
public:
    static UILayer* create();
    ~UILayer() override;
    bool init() override;

    // Adds a widget tree (a layout's root) as a child.
    void addWidget(Widget* root);
    void addWidget(Widget* root, int zOrder);
    void removeWidget(Widget* root);
    // Any depth, in every tree of this layer; null when there is none.
    Widget* getWidgetByName(const std::string& name) const;

    // The widget that would take a touch at this world point, or null.
    Widget* widgetAt(Vec2 worldPoint) const;

    // Subclasses call these first and add their own handling.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;

protected:
    UILayer() = default;

private:
    struct Claim {
        int touchId;
        Widget* widget;  // retained until the touch ends
    };

    Widget* takeClaim(int touchId);
    Widget* findClaim(int touchId) const;
    void cancelClaims();

    std::vector<Claim> claims_;
};

}  // namespace tp
