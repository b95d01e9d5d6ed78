/*
 * Hands the caller's reference to the current pool without changing the count.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace tp {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace tp
