#pragma once

namespace engine {

// Memory the process has freed but the C library still keeps for later use, handed back to the
// system. Freeing a screen's pictures leaves megabytes of such memory scattered over the heap, which
// would otherwise count against the process until the next screen happens to reuse it. Costs a
// fraction of a millisecond; call it after large frees, not every frame.
class FreedMemory {
public:
    static void returnToSystem();
};

}  // namespace engine
