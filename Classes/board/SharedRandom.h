#pragma once

#include "board/RandomSource.h"

// The process's own random stream (lrand48), seeded once at launch: every random draw of the game comes
// from it, so a seeded run repeats itself. Main thread only.
class SharedRandom final : public RandomSource {
public:
    static SharedRandom& instance();

    std::uint32_t next() override;

private:
    SharedRandom() = default;
};
