#include "board/Rand48.h"

Rand48 Rand48::seeded(long seed) {
    // srand48 puts the seed's low 32 bits above the fixed low word 0x330E.
    return Rand48((static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 16) | 0x330EULL);
}

Rand48 Rand48::withState(std::uint64_t state) {
    return Rand48(state);
}
