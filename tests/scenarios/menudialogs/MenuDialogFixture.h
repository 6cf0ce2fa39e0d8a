#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/GameHarness.h"
#include "support/ReloadedBank.h"

#include "engine/base/Geometry.h"

class MainMenu;
class VariableBank;
namespace engine {
class Node;
}

// The main menu running headless on an empty data directory, with the helpers the menu's dialogs need:
// the menu layer, whether its touches are on, dialogs by tag and the progress as the next launch reads it.
class MenuDialogScenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new harness on a new empty data directory (a table of cases runs each case afresh).
    void startAfresh();
    // Shows a fresh main-menu scene and runs a frame.
    void showMenu();
    MainMenu* menu() const;
    // Whether both menus of the main menu take touches.
    bool menuTouchesOn() const;
    // The running scene's child with `tag`, or nothing.
    engine::Node* dialog(int tag) const { return harness_->sceneChild(tag); }
    // Whether the running scene is the game screen.
    bool onGameScreen() const;
    // Runs frames until the game screen runs (2 s at most).
    bool waitForGameScreen();
    // The middle of `node`'s content in design points: where a tap hits it.
    static engine::Point centreOf(const engine::Node* node);
    // The `index`-th item of the first menu among `dialog`'s children, or nothing.
    static engine::Node* menuItemOf(const engine::Node* dialog, std::size_t index);

    std::unique_ptr<GameHarness> harness_;
};
