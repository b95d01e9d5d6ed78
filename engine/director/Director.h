// Director: the frame loop, the design resolution and the scene stack.
//
// One frame (mainLoop): switch to the next scene if one is waiting, advance
// the Scheduler by dt (the ActionManager runs as its first update), hand
// the HTTP client's answers to their call-backs, then drain the autorelease
// pool. Drawing is separate (drawScene), so a headless
// run that renders nothing steps exactly the same state.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/SceneServices.h"

namespace tp {

class ActionManager;
class DrawList;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
class KeyDispatcher;

enum class ResolutionPolicy {
    // Both scale factors are the larger one: the design area covers the screen,
    // the excess along one axis is cropped, never letter-boxed.
    NoBorder,
    // Stretch each axis on its own (tests, tools).
    ExactFit,
};

// The scene graph reaches the Director through SceneServices (timers, actions,
// dispatchers, design size), so no module below this one includes it.
class Director : public SceneServices {
public:
    // The frame and design size until a host and the game set theirs: a phone's portrait screen.
    static constexpr Size kDefaultSize{640, 1136};

    static Director* getInstance();
    // Ends every scene and timer and restores the defaults (tests, re-start).
    void reset();

    // --- frame loop ------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // One frame of dt seconds.
    void mainLoop(float dt);
    // Runs the Scheduler (and with it every action) `steps` times a frame, each
    // with the frame's dt: play runs that many times faster through the very
    // same steps, so what happens, and in what order, does not change. A scene
    // change ends a frame's steps early (the new scene starts on the next frame).
    // At least 1 (the default); reset restores 1.
    void setStepsPerFrame(int steps);
    int getStepsPerFrame() const { return stepsPerFrame_; }
    // Stops / restarts the frame loop (the app in the background); while stopped
    // mainLoop does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the host to leave its main loop after this frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }
    unsigned long getTotalFrames() const { return totalFrames_; }
    // Simulated seconds since start (sum of every step's dt).
    double getElapsedTime() const { return elapsed_; }

    // --- screen and design resolution ------------------------------------
    // The host's drawing surface is attached; it stays so for the process's life.
    void attachView() { viewAttached_ = true; }
    bool hasView() const { return viewAttached_; }
    // The drawing surface in pixels.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(Size design, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getWinSize() const override { return designSize_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the design area that is on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Its top edge (y up): where a bar pinned to the top of the screen hangs from.
    float getVisibleTop() const;
    // Window pixels (origin top left, y down) to design points (y up), and back.
    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 design) const;
    AffineTransform designToPixelTransform() const;

    // --- scenes ----------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return runningScene_; }
    // A replace, push or pop waits for the next frame.
    bool isSceneChangePending() const { return nextScene_ != nullptr; }
    // Off while a transition runs: hosts then hold touches back.
    void setTouchesEnabled(bool on) { touchesEnabled_ = on; }
    bool areTouchesEnabled() const { return touchesEnabled_; }

    // --- drawing ---------------------------------------------------------
    // Emits the running scene (and a notification node, if any) into list.
    void buildDrawList(DrawList& list) const;
    // Builds the draw list and submits it to the renderer through this frame's
    // design-to-pixel transform.
    void drawScene(Renderer& renderer);

    Scheduler* getScheduler() const override { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    ActionRunner* getActionRunner() const override;
    TouchDispatcher* getTouchDispatcher() const override { return touchDispatcher_.get(); }
    KeyDispatcher* getKeyDispatcher() const override { return keyDispatcher_.get(); }

private:
    Director();
    ~Director() override;
    void setNextScene();
    void updateScale();
    void registerActionManager();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeyDispatcher> keyDispatcher_;

    double animationInterval_ = 1.0 / 60;
    int stepsPerFrame_ = 1;
    bool animating_ = true;
    bool ended_ = false;
    unsigned long totalFrames_ = 0;
    double elapsed_ = 0;

    Size frameSize_ = kDefaultSize;
    Size designSize_ = kDefaultSize;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1, scaleY_ = 1;

    std::vector<Scene*> sceneStack_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool touchesEnabled_ = true;
    bool viewAttached_ = false;
};

}  // namespace tp
