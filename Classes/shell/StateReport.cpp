#include "Classes/shell/StateReport.h"

#include "Classes/frontend/KTUILayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"

namespace {

template <typename T>
T* findChild(tp::Node* parent) {
    for (tp::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace

const char* StateReport::screenName() {
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    if (!scene) return "none";
    if (dynamic_cast<tp::TransitionScene*>(scene)) return "transition";
    if (findChild<KTUILayer>(scene)) return "start";
    return "none";
}

Json::Value StateReport::describe() {
    Json::Value state(Json::objectValue);
    state["screen"] = screenName();
    state["level"] = 0;
    state["frame"] = static_cast<Json::UInt64>(tp::Director::getInstance()->getTotalFrames());
    state["dialogs"] = Json::Value(Json::arrayValue);
    Json::Value sounds(Json::arrayValue);
    for (const std::string& name : tp::AudioEngine::getInstance()->takePlayedEffects()) sounds.append(name);
    state["sounds"] = sounds;
    return state;
}
