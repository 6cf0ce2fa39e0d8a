#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class LabelAtlas;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

// The seven-day bonus calendar, shown as a scene of its own over the running one on the first launch
// of a new day. Playing on consecutive days advances the run (1, 2, 3 ... and on past 7); a missed day
// starts it again at day 1. Tapping today's button pays that day's coins once and closes the screen,
// which tiles away upwards and pops its scene. The progress is saved when it goes.
class DailyBonusLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 18;
    static constexpr int kDays = 7;
    // What the seventh day, and every later day of the run, pays.
    static constexpr int kLastDayCoins = 300;

    // A day's place in the run.
    enum DayState {
        DayCollected = 0,
        DayToday = 1,
        DayToCome = 2,
    };

    // A new scene holding a new layer at z 0 with tag 18.
    static engine::Scene* scene();
    // A new layer; nothing when it cannot be built. Building it advances the run.
    static DailyBonusLayer* create();
    ~DailyBonusLayer() override;
    bool init() override;

    // The state of `day` (1 ...) in the current run.
    int bonusStateOfDay(int day) const;
    // The coins `day` (1 ...) pays.
    static int coinsOfDay(int day);

    void getDay1CoinsCallback(engine::Ref* sender);
    void getDay2CoinsCallback(engine::Ref* sender);
    void getDay3CoinsCallback(engine::Ref* sender);
    void getDay4CoinsCallback(engine::Ref* sender);
    void getDay5CoinsCallback(engine::Ref* sender);
    void getDay6CoinsCallback(engine::Ref* sender);
    void getDay7CoinsCallback(engine::Ref* sender);
    // Closes without paying.
    void menuCloseCallback(engine::Ref* sender);

    // Tiles the screen away upwards while it moves up; ActionPlayCallback ends it.
    void closeAnimation();
    void ActionPlayCallback();

    // Whether the screen is closing (it then pays nothing more).
    bool isClosing() const { return closing_; }

protected:
    DailyBonusLayer() = default;

private:
    static void updateRun();
    void layOut();
    void collectDay(int day);
    void showCoinsArriving(const engine::Point& from);
    engine::Point dayButtonPosition(int day) const;

    bool closing_ = false;
    engine::Sprite* background_ = nullptr;        // the sea behind the window; a child, so a link
    engine::LabelAtlas* balanceLabel_ = nullptr;  // the balance shown on the window; a child
    int balanceShown_ = 0;
    engine::Point balanceTarget_;  // where the flying coins land: the balance's coin
    engine::Point dayButtons_[kDays];
};
