#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class LabelAtlas;
class LabelBMFont;
class MenuItemSprite;
class Node;
}  // namespace engine

// The game screen's head-up display: the stage, target and score plates with their digits and captions
// (they slide down into place when the screen opens), the coin read-out on the coin button, and the
// "Stage" and "Target" banners of a level's start. It shows what the bank holds; the score and coins roll
// up a step a frame.
class GameHud {
public:
    // How far the plates start above their places, points.
    static constexpr float kSlide = 150;

    // Builds the plates on `screen` under the pause button, the coin read-out on `coinButton`, the banners
    // off screen to the right, and tells the registry where flying scores and coins head for.
    void build(engine::Node* screen, engine::Node* pauseButton, engine::MenuItemSprite* coinButton);
    // Where the target plate rests.
    engine::Point targetHome() const { return targetHome_; }

    // The level's read-outs and banners as the bank has them, the banners parked off screen.
    void showLevel();
    void showScore();
    // The balance less the coins still flying to the read-out.
    void showCoins();
    // `amount` coins already in the balance are seen to arrive: pictures fly from around `from` on
    // `screen` to the coin read-out, which takes them in as they land.
    void showCoinsArriving(engine::Node* screen, const engine::Point& from, int amount);
    // The plates slide into place; `ready` is called when the target plate has arrived.
    void slideIn(std::function<void()> ready);
    // The level's banners cross the screen; `blink` is called as the stage banner rests, `done` once both
    // have left.
    void playBanners(std::function<void()> blink, std::function<void()> done);
    void blinkTarget();
    // One frame of the rolling score and coin read-outs.
    void countUp();

    engine::LabelAtlas* scoreLabel() const { return scoreLabel_; }
    engine::LabelAtlas* coinsLabel() const { return coinsLabel_; }

private:
    engine::Node* addPlate(engine::Node* screen, const char* image, const engine::Point& home, int z,
                           const char* digits, engine::LabelAtlas*& label, const char* captionKey);

    engine::LabelAtlas* targetLabel_ = nullptr;
    engine::LabelAtlas* stageLabel_ = nullptr;
    engine::LabelAtlas* scoreLabel_ = nullptr;
    engine::LabelAtlas* coinsLabel_ = nullptr;
    engine::LabelBMFont* stageBanner_ = nullptr;
    engine::LabelBMFont* targetBanner_ = nullptr;
    // The plates and captions that slide in; the target plate among them.
    std::vector<engine::Node*> slide_;
    engine::Node* targetPlate_ = nullptr;
    engine::Point targetHome_;
    // Coins in the balance that the read-out does not show yet: their pictures are still flying to it.
    int coinsNotYetShown_ = 0;
};
