#pragma once

#include <cstdint>

// A stream of the game's random draws: integers uniform in [0, 2^31) as lrand48 gives them, turned into
// fractions and integer ranges with the game's single-precision arithmetic. Two streams in the same state
// therefore deal the same board, wherever they run.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // The next draw, uniform in [0, 2^31).
    virtual std::uint32_t next() = 0;

    // A fraction in [0, 1), in single precision (the highest few draws round up to 1).
    float unit() { return static_cast<float>(next()) * kScale; }
    // An integer from a to b - 1; random(a, a) is a, and rounding can give b itself on the highest draws.
    int random(int a, int b) {
        const float value = unit() * static_cast<float>(b - a) + static_cast<float>(a);
        return static_cast<int>(value);
    }

private:
    static constexpr float kScale = 1.0f / 2147483648.0f;
};
