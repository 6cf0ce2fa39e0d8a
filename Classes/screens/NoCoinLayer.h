#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Sprite;
}

// The purchase that ran short of coins.
enum NoCoinsEnterType {
    NoCoinsFromBomb = 0,
    NoCoinsFromUndo = 1,
    NoCoinsFromChangeColor = 2,
    NoCoinsFromLoseReplay = 3,
    NoCoinsFromWinReplay = 4,
    NoCoinsFromLoseNext = 5,
};

// The dialog shown when the balance does not cover a purchase (a tool, or a replay or skip from the level-end
// dialogs): how many coins are needed (VariableBank::notEnoughCoin) and how many the player has, and a play
// button that closes it. Closing hands control back to the screen that opened it and, when the balance now
// covers the price, tries the purchase again. It closes by itself whenever it is entered with enough coins
// (after the shop over it closes, say). Added with tag 6: by the tools at z 3, by the level-end dialogs at
// z 4.
class NoCoinLayer : public engine::LayerColor {
public:
    static constexpr int kInnerTag = 1;
    static constexpr int kMenuTag = 10;
    static constexpr int kMessageTag = 112;

    // A new dialog for `type`; nothing when it cannot be built.
    static NoCoinLayer* create(NoCoinsEnterType type);
    ~NoCoinLayer() override;
    bool init() override;
    // Enables the buttons, rewrites the message, and closes at once when the balance covers the price.
    void onEnter() override;
    // Disables the buttons.
    void onExit() override;
    // Takes every touch that its buttons leave, so that nothing beneath (the win dialog's buttons) reacts.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Starts the closing sweep (once); `sender` is the pressed button (none: no click).
    void BackCallback(engine::Ref* sender);
    // End of the sweep: control goes back to the opener, which retries the purchase when it can.
    void ActionPlayCallback();
    // Opens the rating prompt (which pays coins for a rating) over the dialog, which waits beneath with its
    // buttons off and looks at the balance again once the prompt has gone.
    void menuRateCallback(engine::Ref* sender);
    // Opens the coin shop over the dialog, which waits beneath with its buttons off.
    void GoShopCallback(engine::Ref* sender);

    NoCoinsEnterType getFromType() const { return fromType; }
    void setFromType(NoCoinsEnterType type) { fromType = type; }
    engine::Sprite* getPanel() const { return panel.get(); }
    // The message as shown: the price, then the balance.
    static std::string message();

private:
    NoCoinLayer() = default;
    void handBack(engine::Node* scene);
    void setMenuEnabled(bool enabled);
    // Buttons on, the message rewritten, and closing at once when the balance covers the price.
    void refresh();

    NoCoinsEnterType fromType = NoCoinsFromBomb;
    engine::RefPtr<engine::Sprite> panel;
    bool closing = false;
};
