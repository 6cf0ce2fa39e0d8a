/*
 * Serves lrand48 draws, each 0 to 2^31 - 1, through one object.
 */
#include "board/SharedRandom.h"

#include <cstdlib>

SharedRandom& SharedRandom::instance() {
    static SharedRandom shared;
    return shared;
}

std::uint32_t SharedRandom::next() {
    return static_cast<std::uint32_t>(lrand48());
}
