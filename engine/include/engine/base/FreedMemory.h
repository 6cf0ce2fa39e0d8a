#pragma once

namespace engine {

// Memory the process has freed but the C library still keeps for later use, handed back to the
// system. Freeing a screen's pictures leaves megabytes of such memory scattered over the heap, which
// would otherwise count against the process until the next screen happens to reuse it. Costs a
// fraction of a millisecond; call it after large frees, not every frame.
class FreedMemory {
public:
    static void returnToSystem();
    // Has every block of kLargeBlockBytes or more given a mapping of its own, which goes back to the
    // system as soon as it is freed. A decoded picture lives in buffers of megabytes only until it is
    // uploaded, and the GL driver draws each frame from blocks of 64 KiB that it frees at once; from
    // the heap they would leave holes there, megabytes of resident memory nothing uses (glibc on its
    // own raises the threshold to the size of the first such block freed). Process-wide; the director
    // sets it when it is made.
    static void keepLargeBlocksOutOfTheHeap();
    static constexpr int kLargeBlockBytes = 64 * 1024;
};

}  // namespace engine
