#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"

namespace engine {
class Ref;
class ScrollView;
}  // namespace engine

// The score history: every level reached, three to a row in a scrolling grid, each with its number, its
// best score and its best stars. Opened by the main menu's score button, added to the running scene with
// tag 13 at z 1; it swallows the touches that reach it so the menu's water beneath stays still.
class LevelScoreLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 13;
    static constexpr int kZOrder = 1;
    // Height of one row of the grid, points; the grid is never shorter than kMinInnerHeight.
    static constexpr float kRowHeight = 90;
    static constexpr float kMinInnerHeight = 260;

    // A new score history; nothing when it cannot be built (its layout file is missing or lacks a widget).
    static LevelScoreLayer* create();
    ~LevelScoreLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The height of the grid for `levels` levels reached.
    static float innerHeightFor(int levels);
    // Closes on a finished tap (the back key calls it with no sender and Ended) and gives the menu back.
    void menuCloseCallback(engine::Ref* sender, engine::TouchEventType event);

    engine::ScrollView* grid() const { return grid_; }

protected:
    LevelScoreLayer() = default;

private:
    void addLevelCell(int index, float innerHeight);

    engine::ScrollView* grid_ = nullptr;
};
