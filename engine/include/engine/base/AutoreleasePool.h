#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds the references that `create()` functions hand out, and releases them all when drained.
// The director drains the pool at the end of every frame (main thread only).
class AutoreleasePool {
public:
    // The pool of the main thread.
    static AutoreleasePool& shared();

    // Takes over one reference of `object`.
    void add(Ref* object);
    // Releases every reference taken since the last drain. Objects released during the drain may
    // autorelease others; those are released in the same drain.
    void drain();
    // Whether `object` holds a reference in the pool now (for tests and assertions).
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
