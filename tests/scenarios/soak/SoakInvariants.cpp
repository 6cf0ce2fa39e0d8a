/*
 * Gathers, as lines of text, the rules the running game breaks at one moment. The constructor
 * notes the bank's balance and its two running totals, so an instance has to be built before the
 * play it is to account for. faults() checks the coins against those figures, then passes the
 * running scene to the dialog and cell checks, which append to the same list.
 */
#include "SoakInvariants.h"

#include <map>
#include <typeinfo>

#include "board/CellSprite.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "Common/DialogStack.h"
#include "screens/MainMenu.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

// Climbs the parent links from `node`. A node lies in itself, so the top dialog may take touches
// as well as its children; a null node lies nowhere.
bool lies(const engine::Node* node, const engine::Node* ancestor) {
    for (; node; node = node->getParent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

// Every layer under `node` (menus and touch groups are layers) that the dispatcher lets take touches.
void touchTakers(const engine::Node* node, std::vector<const engine::Layer*>& takers) {
    const auto* layer = dynamic_cast<const engine::Layer*>(node);
    if (layer && layer->isTouchEnabled() &&
        engine::Director::getInstance()->getTouchDispatcher()->admits(layer)) {
        takers.push_back(layer);
    }
    // The walk goes on below a layer that takes no touches itself, because a menu inside it may
    // still take them.
    for (const auto& child : node->getChildren()) {
        touchTakers(child.get(), takers);
    }
}

// Counts each layer directly under the scene, apart from the screen, as a dialog. The screen is
// the game layer or, failing that, the main menu; with neither present no layer is left out.
void checkDialogs(const engine::Scene& scene, std::vector<std::string>& faults) {
    engine::Node* screen = scene.getChildByTag(GamePlayLayer::kTag);
    if (!screen) {
        screen = scene.getChildByTag(MainMenu::kLayerTag);
    }
    const DialogStack* stack = DialogStack::running();
    std::map<std::string, int> kinds;
    for (const auto& child : scene.getChildren()) {
        // Dialogs are layers; a dialog's closing sweep puts a plain node of tiles beside it.
        if (child.get() == screen || !dynamic_cast<const engine::Layer*>(child.get())) {
            continue;
        }
        const std::string kind = typeid(*child).name();
        // Testing for exactly 2 reports a kind once: a third dialog of that kind adds no second
        // line.
        if (++kinds[kind] == 2) {
            faults.push_back("two dialogs of one kind: " + kind);
        }
        if (stack && !stack->owns(child.get())) {
            faults.push_back("a dialog the screen's stack does not own: " + kind);
        }
    }
    // With no dialog open the screen itself may take touches, so the checks below do not apply;
    // they also need a top dialog to compare with.
    if (!stack || stack->empty()) {
        return;
    }
    std::vector<const engine::Layer*> takers;
    touchTakers(&scene, takers);
    for (const engine::Layer* taker : takers) {
        if (!lies(taker, stack->top())) {
            faults.push_back(std::string("a touch target outside the top dialog: ") + typeid(*taker).name());
        }
    }
    // The cast gives null for the main menu or a missing screen. The board and its HUD menu carry
    // separate flags, so one can be live while the other is off.
    if (auto* game = dynamic_cast<GamePlayLayer*>(screen)) {
        auto* hud = dynamic_cast<engine::Menu*>(game->getChildByTag(GamePlayLayer::kHudMenuTag));
        if (game->isTouchEnabled() || (hud && hud->isEnabled())) {
            faults.push_back("the board is live under a dialog");
        }
    }
}

void checkCells(const engine::Scene& scene, std::vector<std::string>& faults) {
    if (!scene.getChildByTag(GamePlayLayer::kTag)) {
        return;
    }
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        // A cell that is detached, hidden, dancing, busy or running an action may rightly be
        // between places, so only cells at rest are measured.
        if (!cell->getParent() || !cell->isVisible() || cell->getActionState() != StateIdle ||
            cell->getIsDancing() || cell->numberOfRunningActions() > 0) {
            continue;
        }
        // x is the middle of the column while y is the lower edge of the row: with a cell size of
        // 32, column 2 gives 80 and row 2 gives 64 above the board's bottom.
        const float x = cell->getCol() * CellSprite::kCellSize + CellSprite::kCellSize / 2;
        const float y = cell->getRow() * CellSprite::kCellSize + CellSprite::kBoardBottom;
        // The comparison has no tolerance, so code that settles a cell must arrive at exactly
        // these values.
        if (cell->getPositionX() != x || cell->getPositionY() != y) {
            faults.push_back(
                "a resting cell drawn off its place: row " + std::to_string(cell->getRow()) + " column " +
                std::to_string(cell->getCol()) + " (target " + std::to_string(cell->getEndRow()) + "," +
                std::to_string(cell->getEndCol()) + ", first place " + std::to_string(cell->getOriRow()) +
                "," + std::to_string(cell->getOriCol()) + ") at " + std::to_string(cell->getPositionX()) +
                "," + std::to_string(cell->getPositionY()));
        }
    }
}

}  // namespace

SoakInvariants::SoakInvariants() {
    const VariableBank* bank = VariableBank::sharedBank();
    coinsAtStart_ = bank->getCoins();
    paidAtStart_ = bank->getCoinsPaidTotal();
    chargedAtStart_ = bank->getCoinsChargedTotal();
}

std::vector<std::string> SoakInvariants::faults(const GameHarness& harness) const {
    std::vector<std::string> faults;
    const VariableBank* bank = VariableBank::sharedBank();
    const long long coins = bank->getCoins();
    // Only growth since the start counts: from 100 coins, with 30 more paid and 20 more charged,
    // the balance must be 110.
    const long long accounted = coinsAtStart_ + (bank->getCoinsPaidTotal() - paidAtStart_) -
                                (bank->getCoinsChargedTotal() - chargedAtStart_);
    if (coins < 0) {
        faults.push_back("coins below zero: " + std::to_string(coins));
    }
    if (coins != accounted) {
        faults.push_back("coins " + std::to_string(coins) + " but the bank booked " +
                         std::to_string(accounted));
    }
    if (engine::Scene* scene = harness.runningScene()) {
        checkDialogs(*scene, faults);
        checkCells(*scene, faults);
    }
    return faults;
}
