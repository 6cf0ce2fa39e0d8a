/*
 * Checks that the autorelease pool and RefPtr agree on when a counted object dies.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace {

class Probe : public engine::Ref {
public:
    // The pool's reference keeps the object alive until the next drain; a caller who needs it
    // longer must retain it.
    static Probe* create() { return static_cast<Probe*>((new Probe)->autorelease()); }
};

TEST(Ref, PoolReleasesCreatedObjectsUnlessKept) {
    // The live count covers other objects too, so the checks compare against a starting value.
    const auto baseline = engine::Ref::liveObjectCount();
    engine::RefPtr<Probe> kept = Probe::create();
    Probe::create();
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline + 2);

    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);

    kept.reset();
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline);
}

TEST(Ref, RefPtrCopiesAndMovesKeepCountsRight) {
    engine::RefPtr<Probe> first = Probe::create();
    engine::AutoreleasePool::shared().drain();
    engine::RefPtr<Probe> second = first;
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // A move hands the reference over, so the count stays at 2 and the source ends up empty.
    engine::RefPtr<Probe> third = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    third = first;  // same object: no change
    EXPECT_EQ(first->getReferenceCount(), 2u);
}

}  // namespace
