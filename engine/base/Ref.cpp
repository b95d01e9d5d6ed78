#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace tp {

Ref::~Ref() = default;

void Ref::retain() {
    TP_ASSERT(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    TP_ASSERT(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace tp
