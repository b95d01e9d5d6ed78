#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace tp {

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects still waiting at exit stay reachable instead of
    // being dropped unreleased with the pool.
    static auto* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // A destructor may autorelease more objects; keep going until the pool is empty.
    std::vector<Ref*> batch;
    while (!objects_.empty()) {
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
        batch.clear();
    }
    // The next frame fills the storage this one grew, instead of growing it again.
    if (batch.capacity() > objects_.capacity()) objects_.swap(batch);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace tp
