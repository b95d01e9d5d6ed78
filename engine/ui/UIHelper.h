// UIHelper: finds widgets by name or tag anywhere in a tree.
//
// The search is depth first in child order and includes the root itself,
// so the first widget of that name in drawing order wins.
#pragma once

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace tp {

class UIHelper {
public:
    // Null when there is none; logs nothing (layouts may lack optional widgets).
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);

    // The widget of that name as a T; null and a logged error naming it when
    // it is missing or of another kind.
    template <typename T>
    static T* seek(Node* root, const std::string& name) {
        Widget* widget = seekWidgetByName(root, name);
        T* typed = dynamic_cast<T*>(widget);
        if (!typed) reportMissing(name, widget != nullptr);
        return typed;
    }

private:
    static void reportMissing(const std::string& name, bool wrongKind);
};

}  // namespace tp
