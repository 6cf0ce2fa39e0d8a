#pragma once

#include <cstdint>

#include "board/Rand48.h"

namespace balance {

// The praise coins a player is paid pop by pop. A pop of seven or more cells earns a praise whose coins
// are paid as it shows; a player who taps again before it shows replaces it, and its coins are never
// paid. This player lets a share of the praises show (every one at 1), drawn from a stream of its own.
class PraisePayer {
public:
    // Every praise shown.
    PraisePayer() = default;
    PraisePayer(double shown, std::uint64_t state) : shown_(shown), draws_(Rand48::withState(state)) {}

    // The coins paid for a pop of `size` cells.
    int coinsFor(int size);

private:
    double shown_ = 1;
    Rand48 draws_ = Rand48::withState(0);
};

}  // namespace balance
