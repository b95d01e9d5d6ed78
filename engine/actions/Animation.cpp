// Animation.
#include "engine/actions/Animation.h"

#include "engine/base/Log.h"
#include "engine/resources/SpriteFrame.h"

namespace tp {

// Holds a list of frames and one delay for them all. Each list entry owns one retain, taken in
// addSpriteFrame and given back in the destructor, so a frame listed twice is retained twice.
Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, bool restoreOriginalFrame) {
    auto* animation = new Animation;
    return createWith(animation, animation->init(frames, delayPerFrame, restoreOriginalFrame));
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, bool restoreOriginalFrame) {
    // The whole list is checked before any frame is taken, so a refused list retains nothing. An
    // empty list passes and gives a duration of 0.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i]) {
            logError("Animation: frame %zu of %zu is missing", i, frames.size());
            return false;
        }
    }
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    // Through the setter, which turns a negative delay into 0.
    setDelayPerFrame(delayPerFrame);
    restore_ = restoreOriginalFrame;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        TP_ASSERT(frame);
        return;
    }
    frame->retain();
    frames_.push_back(frame);
}

Animation* Animation::clone() const { return Animation::create(frames_, delay_, restore_); }

}  // namespace tp
