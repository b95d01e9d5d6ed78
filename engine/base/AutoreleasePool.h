// The per-frame autorelease pool: objects handed to it lose one reference
// when the Director drains it at the end of a frame.
#pragma once

#include <vector>

namespace tp {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object added since the last drain (also those added while draining).
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace tp
