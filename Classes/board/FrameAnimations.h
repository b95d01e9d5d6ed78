// FrameAnimations: the frame animations one board plays, each looked up once.
//
// KTHelper::getAnimate formats a name and asks the sprite-frame cache for every
// frame each time it is called. A board plays the same few animations over and
// over (a blast for every crushed piece, a beam for every piece a colour bomb
// clears, the shine of every special), so it keeps each one's frames and gives
// every run its own Animate over them, with getAnimate's frames and timing.
#pragma once

#include <vector>

namespace tp {
class Animate;
class Animation;
}  // namespace tp

class FrameAnimations {
public:
    FrameAnimations() = default;
    ~FrameAnimations();
    FrameAnimations(const FrameAnimations&) = delete;
    FrameAnimations& operator=(const FrameAnimations&) = delete;

    // KTHelper::getAnimate(format, first, last, seconds, false): frames first..last
    // over `seconds`; autoreleased, null where getAnimate gives null. `format` is a
    // string literal: it is kept, and compared by its text.
    tp::Animate* animate(const char* format, int first, int last, float seconds);

private:
    struct Entry {
        const char* format;
        int first, last;
        float seconds;
        tp::Animation* frames;  // retained
    };
    std::vector<Entry> entries_;
};
