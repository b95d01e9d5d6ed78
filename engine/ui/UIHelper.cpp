#include "engine/ui/UIHelper.h"

namespace tp {

namespace {

template <typename Match>
Widget* seekWhere(Node* node, const Match& match) {
    if (!node) return nullptr;
    // The kind mark, not a dynamic_cast: a HUD is looked up by name dozens of times per level.
    if (node->getKind() == Node::Kind::Widget) {
        auto* widget = static_cast<Widget*>(node);
        if (match(*widget)) return widget;
    }
    node->sortAllChildren();
    for (Node* child : node->getChildren())
        if (Widget* found = seekWhere(child, match)) return found;
    return nullptr;
}

}  // namespace

Widget* UIHelper::seekWidgetByName(Node* root, const std::string& name) {
    if (name.empty()) return nullptr;
    return seekWhere(root, [&](const Widget& w) { return w.getName() == name; });
}

Widget* UIHelper::seekWidgetByTag(Node* root, int tag) {
    return seekWhere(root, [&](const Widget& w) { return w.getTag() == tag; });
}

void UIHelper::reportMissing(const std::string& name, bool wrongKind) {
    logError("UIHelper: widget \"%s\" %s", name.c_str(), wrongKind ? "is of another kind" : "is not in the layout");
}

}  // namespace tp
