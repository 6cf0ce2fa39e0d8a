#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"  // Sprite.h keeps a RefPtr<Texture2D> without including it

// A spinning coin flying to the coin read-out with the value it carries.
class CoinSprite : public engine::Sprite {
public:
    // A new coin spinning from a random frame of the coin strip; nothing when it cannot be set up.
    static CoinSprite* create();
    // The picture of the coin's spinning frames, in one row.
    static std::string stripFile();

    int getCoins() const { return coins; }
    void setCoins(int value) { coins = value; }

protected:
    CoinSprite() = default;
    bool init() override;

private:
    int coins = 0;
};
