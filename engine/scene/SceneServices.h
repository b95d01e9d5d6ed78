// SceneServices: what nodes ask of whatever runs their frames: the timers, the
// actions, the touch and key dispatchers and the design size. The Director
// implements it and names itself the provider before main runs, so the scene
// graph never includes the module that drives it.
#pragma once

#include "engine/base/Geometry.h"

namespace tp {

class ActionRunner;
class KeyDispatcher;
class Scheduler;
class TouchDispatcher;

class SceneServices {
public:
    using Provider = SceneServices* (*)();
    virtual ~SceneServices() = default;

    // The provider's services; null while there is none (no frame runner linked).
    static SceneServices* current();
    static void setProvider(Provider provider);
    // The provider's design size; 0 × 0 with none.
    static Size currentWinSize();

    virtual Scheduler* getScheduler() const = 0;
    virtual ActionRunner* getActionRunner() const = 0;
    virtual TouchDispatcher* getTouchDispatcher() const = 0;
    virtual KeyDispatcher* getKeyDispatcher() const = 0;
    // The design area in points.
    virtual Size getWinSize() const = 0;
};

}  // namespace tp
