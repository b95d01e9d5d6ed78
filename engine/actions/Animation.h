// Animation: the frames of a frame animation and how long each one shows.
// It is the data an Animate plays; one Animation may feed many Animates.
#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace tp {

class SpriteFrame;

class Animation : public Ref {
public:
    // delayPerFrame in seconds. A null frame fails the whole Animation (null).
    // With restoreOriginalFrame the sprite gets its own frame back when the
    // Animate stops; without, it keeps the last frame.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             bool restoreOriginalFrame = false);
    ~Animation() override;
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, bool restoreOriginalFrame);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    void setDelayPerFrame(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    // Frames × delay, seconds.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }
    // The same frames and timing (autoreleased).
    Animation* clone() const;

private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;  // retained
    float delay_ = 0;
    bool restore_ = false;
};

}  // namespace tp
