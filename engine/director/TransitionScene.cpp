#include "engine/director/TransitionScene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"

namespace tp {

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!incoming || !Scene::init()) {
        TP_ASSERT(incoming);
        return false;
    }
    duration_ = std::max(0.0f, seconds);
    assignRetained(inScene_, incoming);
    return true;
}

float TransitionScene::getProgress() const {
    return duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
}

void TransitionScene::setOutScene(Scene* outgoing) { assignRetained(outScene_, outgoing); }

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->setTouchesEnabled(false);
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    inEntered_ = true;
    elapsed_ = 0;
    schedule([this](float dt) {
        elapsed_ += dt;
        if (elapsed_ >= duration_) finish();
    }, 0, "transition");
}

void TransitionScene::finish() {
    unschedule("transition");
    Director* director = Director::getInstance();
    // Superseded (the outgoing scene of a later transition) or overtaken by a
    // scene change asked for meanwhile: that change wins, and onExit cleans up.
    if (director->getRunningScene() != this || director->isSceneChangePending()) return;
    director->replaceScene(inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (outScene_) {
        outScene_->onExit();
        outScene_->cleanup();
        assignRetained(outScene_, static_cast<Scene*>(nullptr));
    }
    if (inEntered_ && !handedOver_) {
        // Interrupted: the incoming scene never runs on its own, so it ends here,
        // its timers and actions with it.
        inEntered_ = false;
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
        inScene_->cleanup();
    }
    Director::getInstance()->setTouchesEnabled(true);
}

void TransitionScene::cleanup() {
    // The incoming scene lives on; only the transition's own timers stop.
    stopAllActions();
    unscheduleAllCallbacks();
}

TransitionCrossFade* TransitionCrossFade::create(float seconds, Scene* incoming) {
    auto* t = new TransitionCrossFade;
    return createWith(t, t->initWithDuration(seconds, incoming));
}

void TransitionCrossFade::visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
                                Color3B parentColor) {
    if (outScene_) outScene_->visit(list, parentTransform, parentOpacity, parentColor);
    list.pushGroupAlpha(getProgress());
    inScene_->visit(list, parentTransform, parentOpacity, parentColor);
    list.popGroupAlpha();
}

}  // namespace tp
