#pragma once

#include <cstdint>

namespace balance {

// The game's 48-bit linear-congruential generator (the one behind lrand48) with a state of its own, so
// that every board of the lab draws from its own stream on any thread. Seeded like srand48, it gives the
// very numbers the game draws, and random() and unit() turn them into integers and fractions with the
// game's single-precision arithmetic.
class Rand48 {
public:
    // The stream srand48(seed) starts: the high 32 bits of the state are the seed's low 32 bits.
    static Rand48 seeded(long seed);
    // A stream whose whole 48-bit state is `state` (only its low 48 bits count).
    static Rand48 withState(std::uint64_t state);

    // The next draw, uniform in [0, 2^31), as lrand48 gives it.
    std::uint32_t next() {
        state_ = (kMultiplier * state_ + kIncrement) & kStateMask;
        return static_cast<std::uint32_t>(state_ >> 17);
    }
    // A fraction in [0, 1), in single precision (the highest few draws round up to 1).
    float unit() { return static_cast<float>(next()) * kScale; }
    // An integer from a to b - 1, computed as the game computes it (rounding can give b itself).
    int random(int a, int b) {
        const float value = unit() * static_cast<float>(b - a) + static_cast<float>(a);
        return static_cast<int>(value);
    }

    std::uint64_t state() const { return state_; }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kIncrement = 0xB;
    static constexpr std::uint64_t kStateMask = (1ULL << 48) - 1;
    static constexpr float kScale = 1.0f / 2147483648.0f;

    explicit Rand48(std::uint64_t state) : state_(state & kStateMask) {}

    std::uint64_t state_;
};

}  // namespace balance
