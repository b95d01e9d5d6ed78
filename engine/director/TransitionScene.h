// TransitionScene: runs between two scenes for a duration, then hands the
// Director the incoming scene. Touches are not dispatched while it runs.
//
// Frame table of a cross-fade of duration d, started at frame 0:
//   frame 0        the incoming scene enters, drawn at opacity 0 over the outgoing one
//   0 < t < d      incoming opacity t / d
//   t >= d         the outgoing scene exits and is cleaned up; the incoming one runs alone
//
// Another scene change before the hand-over wins: the transition stops there,
// and exits and cleans up the incoming scene as well as the outgoing one, so
// nothing of either runs afterwards. A transition that is itself the outgoing
// scene of a later one never hands over.
#pragma once

#include "engine/scene/Scene.h"

namespace tp {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The Director calls this when the transition replaces `outgoing`.
    void setOutScene(Scene* outgoing);
    // The Director calls this when the incoming scene takes over, just before
    // the transition exits; on any other exit the incoming scene exits too.
    void handOver() { handedOver_ = true; }

protected:
    TransitionScene() = default;
    bool initWithDuration(float seconds, Scene* incoming);
    void finish();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
    bool inEntered_ = false;
    bool handedOver_ = false;
};

// The incoming scene fades in over the outgoing one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float seconds, Scene* incoming);
    void visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
};

}  // namespace tp
