// Reference counting for everything the scene graph holds.
//
// Objects start with a count of one. `create` factories hand them to the
// current autorelease pool, which drops that first reference at the end of
// the frame unless someone retained the object.
#pragma once

#include <cstdint>

#include "engine/base/Log.h"

namespace tp {

class Ref {
public:
    virtual ~Ref();

    // Inline: a frame retains and releases every action it steps.
    void retain() {
        TP_ASSERT(refCount_ > 0);
        ++refCount_;
    }
    void release() {
        TP_ASSERT(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    // Hands the caller's reference to the autorelease pool; returns this.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    int refCount_ = 1;
};

// Runs init on a new T and autoreleases it; a failed init deletes it and yields null.
template <typename T>
T* createWith(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Retains `next`, releases `slot`'s old value, stores `next`.
template <typename T>
void assignRetained(T*& slot, T* next) {
    if (slot == next) return;
    if (next) next->retain();
    if (slot) slot->release();
    slot = next;
}

}  // namespace tp

// A factory reads: `auto* s = new Sprite; return tp::createWith(s, s->initWithFile(path));`
