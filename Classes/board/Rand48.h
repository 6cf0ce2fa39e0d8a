#pragma once

#include <cstdint>

#include "board/RandomSource.h"

// The game's 48-bit linear-congruential generator (the one behind lrand48) with a state of its own, so
// that a board can be dealt from its own stream on any thread. Seeded like srand48, it draws the very
// numbers the game draws.
class Rand48 final : public RandomSource {
public:
    // The stream srand48(seed) starts: the high 32 bits of the state are the seed's low 32 bits.
    static Rand48 seeded(long seed);
    // A stream whose whole 48-bit state is `state` (only its low 48 bits count).
    static Rand48 withState(std::uint64_t state);

    std::uint32_t next() override {
        state_ = (kMultiplier * state_ + kIncrement) & kStateMask;
        return static_cast<std::uint32_t>(state_ >> 17);
    }

    std::uint64_t state() const { return state_; }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kIncrement = 0xB;
    static constexpr std::uint64_t kStateMask = (1ULL << 48) - 1;

    explicit Rand48(std::uint64_t state) : state_(state & kStateMask) {}

    std::uint64_t state_;
};
