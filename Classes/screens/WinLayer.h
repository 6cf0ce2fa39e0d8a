#pragma once

#include "engine/scene/LayerColor.h"
#include "screens/DialogPreparation.h"

namespace engine {
class Sprite;
}

// How the win dialog is shown: the level has just ended (the stars fly in), or it is shown again on entering
// the game screen while a won level is pending (the stars are already in place).
enum WinEnterType {
    WinJustEnded = 0,
    WinShownAgain = 1,
};

// The dialog over the game screen when a level ends at or above its target: one to three stars, the level's
// points and best points, and the ways on (next level, a replay for 20 coins, the main menu). It sits in the
// running scene at z 3 with tag 3 while the play loop is stopped.
class WinLayer : public engine::LayerColor {
public:
    // Coins a replay of the won level costs.
    static constexpr int kReplayPrice = 20;

    // A new win dialog; nothing when it cannot be built.
    static WinLayer* create(int enterType);
    // Lets go of the sheets the dialog loaded.
    ~WinLayer() override;
    bool init() override;
    // What the dialog's construction can have done ahead, a step a frame: its sheets and the pictures
    // of its title font and prices.
    static DialogPreparation::Steps stepsAhead();
    // Records the level's best score and stars, saves the progress and lays the dialog out.
    void onEnter() override;

    // The next level. `sender` is the pressed button (nothing from the back key: no click).
    void NextLevelCallback(engine::Ref* sender);
    // A replay of the same board for 20 coins.
    void RePlayCallback(engine::Ref* sender);
    // False, and nothing charged or done, when the balance does not cover the price.
    bool replay();
    // Saves the board and the progress and leaves for the main menu.
    void MenuCallback(engine::Ref* sender);

    void star2Callback();
    void star3Callback();
    void star4Callback();
    void star1EffectCallback();
    void star2EffectCallback();
    void shakeScreen();
    void removeSelf();
    void ActionCallback();

    int getFromType() const { return fromType; }
    void setFromType(int type) { fromType = type; }
    // Stars earned (1-3), known once the dialog has entered.
    int getStarCount() const { return starCount; }

protected:
    WinLayer() = default;

private:
    void layOut();
    void animateStars();
    void burstAt(engine::Sprite* star);
    engine::Sprite* goldStar(int number) const;

    int fromType = WinJustEnded;
    int starCount = 1;
    bool laidOut = false;
    // A way on has been taken: the dialog is sliding out and takes no other, so a second tap or the back
    // key cannot skip a further level or follow the next level with a replay.
    bool leaving = false;
};
