#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"

namespace engine {
class ImageView;
class LabelBMFontWidget;
class Node;
class Ref;
}  // namespace engine

// The lucky wheel, opened from the main menu: twelve segments, eight of them coin prizes from 10 to 50000
// and four of them nothing. The first spin of a day is free and every further one costs more; which
// segment comes up is drawn from weights that change with the day's spin count. The wheel turns for 8 s
// and stops with the drawn segment under the pointer; a prize is paid and saved at once and shown for
// 4 s. Added to the running scene with tag 22 at z 4; the background music pauses while it is open.
class SpinLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 22;
    static constexpr int kZOrder = 4;
    static constexpr int kSegments = 12;
    // The weights of each spin's draw add up to this.
    static constexpr int kWeightTotal = 1200;
    // At most this many coins fly off for a paid spin.
    static constexpr int kMaxFlyingCoins = 10;
    // Seconds the wheel turns.
    static constexpr float kTurnSeconds = 8;

    // A new wheel; nothing when it cannot be built. Stops the background music while music is on.
    static SpinLayer* create();
    bool init() override;
    // The background music pauses while the wheel is in the scene.
    void onEnter() override;
    void onExit() override;

    // The cost of the next spin when `spinsToday` spins were made today: free, then 100, 200, 400,
    // 800, then 400 a spin more from the sixth spin on (1200, 1600, ...).
    static int spinCost(int spinsToday);
    int getSpinCost() const;
    // The segment (1-12) that the draw `w` (0 .. 1199) gives on the day's `spinNumber`-th spin (1 ...).
    static int segmentForDraw(int spinNumber, int w);
    // The weight of `segment` (1-12) on the day's `spinNumber`-th spin.
    static int weightOf(int segment, int spinNumber);
    // The coins `segment` (1-12) pays; 0 for the four empty ones.
    static int prizeOf(int segment);
    // Where the wheel comes to rest for `segment`: its centre under the pointer.
    static float restingRotation(int segment);

    // Touch listeners of the layout's buttons; they act when a tap ends.
    void SpinCallback(engine::Ref* sender, engine::TouchEventType event);
    // Closes the wheel (also the menu's back key, with no sender); refused while the wheel turns, so a
    // spin that was paid for is always turned and paid.
    void CloseCallback(engine::Ref* sender, engine::TouchEventType event);
    void ShopCallback(engine::Ref* sender, engine::TouchEventType event);

    void startSpin(float);
    void stopSpinAni();
    void initSpinState();
    void PlaySpinGoSound(float);
    void coinReached(engine::Node* coin);
    void generateCoins(int count, bool flag);
    void setCostedCoins();
    void setCostedCoinsOver();

    bool getIsSpinning() const { return isSpinning; }
    bool getIsTurning() const { return isTurning; }
    int getSpinResult() const { return spinResult; }
    engine::Node* wheel() const;

protected:
    SpinLayer();

private:
    void showBalance();
    void showPrizeArriving(int prize, const engine::Point& from);

    engine::LabelBMFontWidget* blSpinCoins = nullptr;
    engine::LabelBMFontWidget* blCoins = nullptr;
    engine::ImageView* imgSpinBtnRun = nullptr;
    engine::ImageView* imgWinLight1 = nullptr;
    engine::ImageView* imgWinLight2 = nullptr;
    engine::ImageView* imgWheel = nullptr;
    engine::ImageView* imgSpinLight = nullptr;
    int spinResult = 0;
    bool isSpinning = false;
    // From the spin's tap until the wheel stops and pays (isSpinning lasts through the prize show).
    bool isTurning = false;
    // Prize coins in the balance that the balance label does not show yet: their coins are still flying.
    int prizeNotYetShown = 0;
};
