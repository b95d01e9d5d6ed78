// Director: frame loop, design resolution, scene stack.
#include "engine/director/Director.h"

#include <algorithm>
#include <climits>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/TransitionScene.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace tp {

namespace {
// Named before main runs, so a node made before anyone asked for the Director still finds it.
[[maybe_unused]] const bool kProvidesSceneServices =
    (SceneServices::setProvider([]() -> SceneServices* { return Director::getInstance(); }), true);
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach it.
    static Director* director = new Director;
    return director;
}

// Both calls depend on what is set up before them: registerActionManager uses the scheduler and
// the action manager, updateScale the frame and design sizes.
Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keyDispatcher_(std::make_unique<KeyDispatcher>()) {
    registerActionManager();
    updateScale();
}

Director::~Director() = default;

ActionRunner* Director::getActionRunner() const { return actionManager_.get(); }

void Director::registerActionManager() {
    // Actions run before every other update, so a node sees this frame's action state.
    ActionManager* manager = actionManager_.get();
    // The manager is also the target, the key under which the scheduler finds this update. INT_MIN
    // sorts it first, and the stable sort keeps it ahead of later updates with the same priority.
    scheduler_->scheduleUpdate([manager](float dt) { manager->update(dt); }, manager, INT_MIN, false);
}

// Takes the director back to its starting state. Scenes leave first, while the scheduler, action
// manager and dispatchers they may call on their way out still exist.
void Director::reset() {
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    // The stack holds its own reference to each scene, apart from those of runningScene_ and
    // nextScene_ released above.
    for (Scene* s : sceneStack_) s->release();
    sceneStack_.clear();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    // Frees autoreleased objects while the old dispatchers are still there to be called from their
    // destructors.
    AutoreleasePool::current().drain();
    touchDispatcher_ = std::make_unique<TouchDispatcher>();
    keyDispatcher_ = std::make_unique<KeyDispatcher>();
    // unscheduleAll dropped the action manager's update too; without this, actions would stand
    // still after a reset.
    registerActionManager();
    animationInterval_ = 1.0 / 60;
    stepsPerFrame_ = 1;
    animating_ = true;
    ended_ = false;
    totalFrames_ = 0;
    elapsed_ = 0;
    touchesEnabled_ = true;
    viewAttached_ = false;
    frameSize_ = kDefaultSize;
    designSize_ = kDefaultSize;
    policy_ = ResolutionPolicy::NoBorder;
    updateScale();
}

// --- frame loop ---------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::setStepsPerFrame(int steps) { stepsPerFrame_ = std::max(1, steps); }

void Director::mainLoop(float dt) {
    if (!animating_) return;
    // Scene changes wait until here, so a scene is not torn down from inside one of its own
    // callbacks.
    if (nextScene_) setNextScene();
    // The scene a step asked for starts with the next frame, as it would at one step a frame.
    for (int step = 0; step < stepsPerFrame_ && (step == 0 || !nextScene_); ++step) {
        // Each step gets the full dt: with 4 steps and a dt of 1/60, elapsed_ grows by 4/60 s
        // while totalFrames_ grows by one. elapsed_ ignores the time scale, which is applied
        // inside the scheduler.
        scheduler_->update(dt);
        elapsed_ += dt;
    }
    // Answers of the HTTP client reach their call-backs here, on the main thread.
    if (HttpClient* client = HttpClient::getInstanceIfMade()) client->dispatchResponses();
    // Comes after the steps and the HTTP answers, so objects autoreleased in either last until the
    // end of the frame.
    AutoreleasePool::current().drain();
    ++totalFrames_;
}

// --- design resolution ------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
    // Zero must not get through: getVisibleSize divides by the scale, and pixelToDesign inverts
    // it.
    if (pixels.width <= 0 || pixels.height <= 0) {
        logError("Director: ignoring a frame size of %gx%g", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
    updateScale();
}

void Director::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
    if (design.width <= 0 || design.height <= 0) {
        logError("Director: ignoring a design size of %gx%g", design.width, design.height);
        return;
    }
    designSize_ = design;
    policy_ = policy;
    updateScale();
}

void Director::updateScale() {
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    // The larger scale fills the frame and crops the other axis. A 640x960 design on a 1080x1920
    // frame gives 1.6875 and 2, so both become 2. Other policies keep a separate scale for each
    // axis.
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
}

Size Director::getVisibleSize() const {
    // The part of the design that lands on the frame, in design units. In the 640x960 example at
    // scale 2 it is 540x960, which puts the visible origin at (50, 0).
    return Size(std::min(designSize_.width, frameSize_.width / scaleX_),
                std::min(designSize_.height, frameSize_.height / scaleY_));
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return Vec2((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
}

float Director::getVisibleTop() const { return getVisibleOrigin().y + getVisibleSize().height; }

AffineTransform Director::designToPixelTransform() const {
    // The design area is centred on the frame; with y flipped for pixel rows.
    const float offsetX = (frameSize_.width - designSize_.width * scaleX_) / 2;
    // Negative on a cropped axis. In the same example offsetX is (1080 - 1280) / 2 = -100, so
    // design x 50 falls on pixel column 0.
    const float offsetY = (frameSize_.height - designSize_.height * scaleY_) / 2;
    AffineTransform t;
    t.a = scaleX_;
    t.d = -scaleY_;
    t.tx = offsetX;
    t.ty = frameSize_.height - offsetY;
    return t;
}

Vec2 Director::pixelToDesign(Vec2 pixel) const { return designToPixelTransform().inverse().apply(pixel); }
Vec2 Director::designToPixel(Vec2 design) const { return designToPixelTransform().apply(design); }

// --- scenes -------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        TP_ASSERT(scene);
        return;
    }
    if (runningScene_) {
        logError("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    // Switches at once instead of at the next mainLoop, so the scene has entered when this
    // returns.
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        TP_ASSERT(scene);
        return;
    }
    if (sceneStack_.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, in case both are the same scene. The replaced scene
    // lives on through runningScene_ if it is the one running.
    scene->retain();
    sceneStack_.back()->release();
    sceneStack_.back() = scene;
    assignRetained(nextScene_, scene);
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        // The scene being left is the running one, which can differ from the old stack top when
        // several changes are asked for within a frame.
        if (transition->getOutScene() == nullptr) transition->setOutScene(runningScene_);
    }
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    sceneStack_.push_back(scene);
    assignRetained(nextScene_, scene);
}

void Director::popScene() {
    // The last scene is not popped: the director ends instead, and the stack keeps its entry.
    if (sceneStack_.size() <= 1) {
        end();
        return;
    }
    sceneStack_.back()->release();
    sceneStack_.pop_back();
    assignRetained(nextScene_, sceneStack_.back());
}

// Needs a pending scene, since next is used unchecked; mainLoop tests for one and runWithScene has
// just pushed one. Normally the old scene exits, is cleaned up and released, and then the new one
// enters.
void Director::setNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;  // the reference moves to runningScene_ below
    auto* runningTransition = dynamic_cast<TransitionScene*>(runningScene_);
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // A finishing transition has already entered its incoming scene.
    const bool finishingTransition = runningTransition && runningTransition->getInScene() == next;

    if (finishingTransition) runningTransition->handOver();
    if (runningScene_) {
        // When a transition starts, the old scene gets no exit calls here, as it is still the
        // transition's outgoing scene. A scene merely covered by pushScene does get them; its
        // stack reference keeps it alive, and it enters again when popped back to.
        if (!nextIsTransition || finishingTransition) {
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
            runningScene_->cleanup();
        }
        runningScene_->release();
    }
    runningScene_ = next;
    if (!finishingTransition) runningScene_->onEnter();
    // A plain scene has finished entering at this point, whether it came in directly or through a
    // transition. A transition scene gets only onEnter.
    if (!nextIsTransition) runningScene_->onEnterTransitionDidFinish();
}

// --- drawing ---------------------------------------------------------------------------

void Director::buildDrawList(DrawList& list) const {
    list.setPixelTransform(designToPixelTransform());
    // Nodes start from identity in design units, with full opacity and white as neutral values to
    // inherit. Without a running scene, the list gets only its pixel transform.
    if (runningScene_) runningScene_->visit(list, AffineTransform::identity(), 255, Color3B::white());
}

void Director::drawScene(Renderer& renderer) {
    DrawList list;
    buildDrawList(list);
    renderer.setViewTransform(designToPixelTransform());
    renderer.render(list);
}

}  // namespace tp
