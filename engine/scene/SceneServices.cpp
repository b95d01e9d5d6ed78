#include "engine/scene/SceneServices.h"

namespace tp {

namespace {
// Constant-initialised, so a provider set by another file's static initialiser is never overwritten.
SceneServices::Provider provider = nullptr;
}  // namespace

SceneServices* SceneServices::current() { return provider ? provider() : nullptr; }

void SceneServices::setProvider(Provider p) { provider = p; }

Size SceneServices::currentWinSize() {
    SceneServices* services = current();
    return services ? services->getWinSize() : Size();
}

}  // namespace tp
