// ScrollViewDelegate: told whenever a scroll view's content moves.
#pragma once

namespace tp {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset: a drag, inertia, a bounce or a call.
    virtual void scrollViewDidScroll(ScrollView* view) {}
    // Kept for delegates that also follow zooming; this view does not zoom.
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

}  // namespace tp
