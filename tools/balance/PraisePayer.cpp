/*
 * Pays a pop's praise in full or not at all, drawing only for paying pops while shown_ is below 1.
 */
#include "PraisePayer.h"

#include "board/BoardModel.h"

namespace balance {

int PraisePayer::coinsFor(int size) {
    const int coins = BoardModel::praiseFor(size).coins;
    if (coins == 0 || shown_ >= 1) {
        return coins;
    }
    return draws_.unit() < shown_ ? coins : 0;
}

}  // namespace balance
