#pragma once

#include "engine/scene/LayerColor.h"

// Where the coin shop was opened from; it hands control back there when it closes.
enum ShopEnterType {
    ShopFromMenu = 0,
    ShopFromGame = 1,
    ShopFromNoCoins = 2,
    ShopFromSpin = 3,
};

// The coin shop: four coin packs with their prices and a buy button each. No purchase service sits behind
// the buttons in this build, so they only click: nothing here grants coins. buySucceed is the step a
// completed purchase takes (after whoever sold the pack has credited its coins). Added with tag 12 at z 4.
class ShopLayer : public engine::LayerColor {
public:
    // Price labels carry the row's tag (1-4).
    static constexpr int kPackCount = 4;

    // A new shop opened from `type`; nothing when it cannot be built.
    static ShopLayer* create(ShopEnterType type);
    // Lets go of the shop's sheet texture.
    ~ShopLayer() override;
    bool init() override;

    // Closes the shop and hands control back to the opener; `sender` is the pressed button (none: no click).
    void menuCloseCallback(engine::Ref* sender);
    void purchase5000(engine::Ref* sender);
    void purchase20000(engine::Ref* sender);
    void purchase50000(engine::Ref* sender);
    void purchase100000(engine::Ref* sender);
    // After a completed purchase: the receiving sound, then the coin read-out (from the game) or the return
    // to the not-enough-coins dialog. It adds no coins itself.
    void buySucceed();

    ShopEnterType getFromType() const { return fromType; }
    void setFromType(ShopEnterType type) { fromType = type; }

protected:
    ShopLayer() = default;

private:
    void handBack();

    ShopEnterType fromType = ShopFromMenu;
};
