#include "Classes/shell/StateReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Classes/frontend/KTUILayer.h"
#include "Classes/shell/BaseUI.h"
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

std::string className(const tp::Node& node) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(node).name();
}

// Every dialog in drawing order, so the top one comes last.
void collectDialogs(tp::Node* node, Json::Value& out) {
    node->sortAllChildren();
    for (tp::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<BaseUI*>(child)) out.append(className(*child));
        collectDialogs(child, out);
    }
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
    Json::Value dialogs(Json::arrayValue);
    if (tp::Scene* scene = tp::Director::getInstance()->getRunningScene()) collectDialogs(scene, dialogs);
    state["dialogs"] = dialogs;
    Json::Value sounds(Json::arrayValue);
    for (const std::string& name : tp::AudioEngine::getInstance()->takePlayedEffects()) sounds.append(name);
    state["sounds"] = sounds;
    return state;
}
