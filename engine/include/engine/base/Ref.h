#pragma once

#include <cstddef>

namespace engine {

// Intrusive reference count shared by every engine object the game keeps or hands around.
// A fresh object has one reference, owned by whoever called `new`; `create()` functions hand that
// reference to the frame's autorelease pool, so a caller that keeps the object must retain it
// (preferably through RefPtr).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Adds one reference.
    void retain();
    // Drops one reference and deletes the object when none is left.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when the frame ends.
    Ref* autorelease();
    // The number of references held now.
    unsigned int getReferenceCount() const { return referenceCount_; }

    // Number of Ref objects alive in the process: tests compare it with a baseline to find leaks.
    static std::size_t liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned int referenceCount_ = 1;
};

}  // namespace engine
