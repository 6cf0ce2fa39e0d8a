/*
 * Gives the menu dialog tests a fresh GameHarness each and answers their questions about the
 * running scene. Nothing found in the scene is stored: menu() and onGameScreen() search it again
 * on each call, so their answers follow screen changes. These helpers go through harness_, so
 * SetUp must have run first.
 */
#include "MenuDialogFixture.h"

#include "board/GamePlayLayer.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Scene.h"
#include "screens/MainMenu.h"
#include "state/VariableBank.h"

void MenuDialogScenario::SetUp() {
    harness_ = std::make_unique<GameHarness>();
}

void MenuDialogScenario::startAfresh() {
    // The old harness is destroyed first; the assignment alone would build the new one while the
    // old still lived.
    harness_.reset();
    harness_ = std::make_unique<GameHarness>();
}

void MenuDialogScenario::TearDown() {
    harness_.reset();
}

void MenuDialogScenario::showMenu() {
    harness_->runScene(MainMenu::scene());
}

MainMenu* MenuDialogScenario::menu() const {
    return dynamic_cast<MainMenu*>(harness_->sceneChild(MainMenu::kLayerTag));
}

bool MenuDialogScenario::menuTouchesOn() const {
    MainMenu* layer = menu();
    if (!layer) {
        return false;
    }
    bool on = true;
    for (int tag : {MainMenu::kMainMenuTag, MainMenu::kFanMenuTag}) {
        auto* items = dynamic_cast<engine::Menu*>(layer->getChildByTag(tag));
        // Both menus must be present and enabled; a missing one counts as off.
        on = on && items && items->isEnabled();
    }
    return on;
}

bool MenuDialogScenario::onGameScreen() const {
    return harness_->sceneChild(GamePlayLayer::kTag) != nullptr;
}

bool MenuDialogScenario::waitForGameScreen() {
    return harness_->runUntil([this] { return onGameScreen(); }, 120);
}

engine::Point MenuDialogScenario::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // Half the size is the centre in the node's own space: 100 by 40 gives (50, 20), which is then
    // converted to world coordinates for a tap.
    return node->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f));
}

engine::Node* MenuDialogScenario::menuItemOf(const engine::Node* dialog, std::size_t index) {
    for (const auto& child : dialog->getChildren()) {
        if (dynamic_cast<engine::Menu*>(child.get())) {
            // Only the first menu among the direct children is searched; an index past its end
            // gives null.
            const auto& items = child->getChildren();
            return index < items.size() ? items[index].get() : nullptr;
        }
    }
    return nullptr;
}
