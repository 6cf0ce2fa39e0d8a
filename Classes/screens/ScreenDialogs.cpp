/*
 * Turns what the game asks for (a pause, a level's end, a tool to pay for, too few coins) into the
 * matching dialog, and the back key into that dialog's own close action. The makers only build and
 * return a node; showing it is left to the caller. They ignore the GameControls they are passed,
 * and the shared object holds no state, so calls may come in any order.
 */
#include "screens/ScreenDialogs.h"

#include "screens/CoinConfirmLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/HelpLayer.h"
#include "screens/LoseLayer.h"
#include "screens/NoCoinLayer.h"
#include "screens/PauseLayer.h"
#include "screens/RateLayer.h"
#include "screens/ShopLayer.h"
#include "screens/WinLayer.h"

ScreenDialogs& ScreenDialogs::shared() {
    static ScreenDialogs dialogs;
    return dialogs;
}

// The dialogs find their game again through GameControls::of, from the scene they are shown in.
engine::Node* ScreenDialogs::pause(GameControls&) {
    return PauseLayer::create();
}

engine::Node* ScreenDialogs::levelWon(GameControls&, int enterType) {
    return WinLayer::create(enterType);
}

engine::Node* ScreenDialogs::levelLost(GameControls&) {
    return LoseLayer::create();
}

std::vector<std::function<void()>> ScreenDialogs::levelEndSteps(bool won) {
    return won ? WinLayer::stepsAhead() : LoseLayer::stepsAhead();
}

engine::Node* ScreenDialogs::confirmTool(GameControls&, GameTool tool) {
    // Undo leaves the switch and shares the return below it, so every path yields a dialog; a tool
    // added to the enum without its own case would be confirmed as an undo.
    switch (tool) {
        case GameTool::Bomb:
            return CoinConfirmLayer::create(ConfirmBomb);
        case GameTool::ColourChange:
            return CoinConfirmLayer::create(ConfirmChangeColor);
        case GameTool::Undo:
            break;
    }
    return CoinConfirmLayer::create(ConfirmUndo);
}

engine::Node* ScreenDialogs::lackingCoins(GameControls&, GameTool tool) {
    switch (tool) {
        case GameTool::Bomb:
            return NoCoinLayer::create(NoCoinsFromBomb);
        case GameTool::ColourChange:
            return NoCoinLayer::create(NoCoinsFromChangeColor);
        case GameTool::Undo:
            break;
    }
    return NoCoinLayer::create(NoCoinsFromUndo);
}

// The null sender stands for "no button pressed". A null or unlisted node fails each cast and
// gives false, which tells the caller that nothing was closed. The tool confirmation acts on touch
// events, so it is handed the end of a tap.
bool ScreenDialogs::closeByBack(engine::Node* top) {
    if (auto* rating = dynamic_cast<RateLayer*>(top)) {
        rating->RateNoCallback(nullptr);
    } else if (auto* pause = dynamic_cast<PauseLayer*>(top)) {
        pause->PlayCallback(nullptr);
    } else if (auto* won = dynamic_cast<WinLayer*>(top)) {
        won->NextLevelCallback(nullptr);
    } else if (auto* help = dynamic_cast<HelpLayer*>(top)) {
        help->CloseCallback(nullptr);
    } else if (auto* lacking = dynamic_cast<NoCoinLayer*>(top)) {
        lacking->BackCallback(nullptr);
    } else if (auto* confirm = dynamic_cast<CoinConfirmLayer*>(top)) {
        confirm->menuCloseCallback(nullptr, engine::TouchEventType::Ended);
    } else if (auto* shop = dynamic_cast<ShopLayer*>(top)) {
        shop->menuCloseCallback(nullptr);
    } else if (auto* lost = dynamic_cast<LoseLayer*>(top)) {
        lost->SkipCallback(nullptr);
    } else if (auto* over = dynamic_cast<GameOverLayer*>(top)) {
        over->MenuCallback(nullptr);
    } else {
        return false;
    }
    return true;
}
