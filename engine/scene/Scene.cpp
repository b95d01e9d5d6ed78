#include "engine/scene/Scene.h"

#include "engine/scene/SceneServices.h"

namespace tp {

Scene* Scene::create() {
    auto* scene = new Scene;
    return createWith(scene, scene->init());
}

bool Scene::init() {
    // A scene's origin is the design area's origin, whatever its anchor.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(SceneServices::currentWinSize());
    return true;
}

}  // namespace tp
