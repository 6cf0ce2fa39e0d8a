#include "screens/MainMenuReturn.h"

#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/scene/Director.h"
#include "screens/MainMenu.h"
#include "state/VariableBank.h"

void MainMenuReturn::fromGame() {
    if (GamePlayLayer* screen = GamePlayLayer::runningGamePlayLayer()) {
        screen->landCoinsInFlight();
        screen->saveCells();
        screen->saveScores();
        screen->clearSprites();
    }
    VariableBank::sharedBank()->saveInfoToFile();
    VariableCell::sharedBank()->clearCellSprites();
    engine::Director::getInstance()->replaceScene([] { return MainMenu::scene(); });
}
