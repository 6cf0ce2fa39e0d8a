#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Ref;
}

// Who opened the rating prompt.
enum RatingEnterType {
    RatingFromMenu = 0,     // the main menu: its rate button, or the prompt of every second launch
    RatingFromNoCoins = 2,  // the not-enough-coins dialog: rating pays 1000 coins
};

// Asks the player to rate the game in the store, to send feedback by mail, or to be asked later. From
// the main menu it sits in the running scene with tag 15 at z 4 while the menu's buttons are off; from
// the not-enough-coins dialog, rating pays 1000 coins. Rating once stops the launch-time prompt for good.
class RateLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 15;
    static constexpr int kZOrder = 4;
    static constexpr int kMenuTag = 10;
    static constexpr int kRatingReward = 1000;
    // The flag in the persistent boolean store that says the prompt has been shown once.
    static constexpr const char* kEnteredKey = "IsRatingEntered";

    // A new prompt opened by `fromType`; nothing when it cannot be built.
    static RateLayer* create(int fromType);
    bool init() override;

    // Opens the store page, records the rating (and pays the reward when not opened by the menu).
    void RateUsCallback(engine::Ref* sender);
    // Opens the contact mail; the prompt stays.
    void FeedbackCallback(engine::Ref* sender);
    // The close button: ask again another time.
    void RateWaitCallback(engine::Ref* sender);
    // The back key (no sender: no click).
    void RateNoCallback(engine::Ref* sender);

    virtual int getFromType() const { return fromType; }
    virtual void setFromType(int type) { fromType = type; }

protected:
    RateLayer() = default;

private:
    // Takes the prompt away; opened from the menu, it gives the menu back.
    void close();

    int fromType = RatingFromMenu;
};
