// Scene: the root of what the Director runs; covers the design area.
#pragma once

#include "engine/scene/Node.h"

namespace tp {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace tp
