/*
 * Saves the board before dropping its cells, then shows the menu; a null game skips only the
 * board's saving.
 */
#include "screens/MainMenuReturn.h"

#include "board/GameControls.h"
#include "board/VariableCell.h"
#include "screens/MenuControls.h"
#include "state/VariableBank.h"

void MainMenuReturn::fromGame(GameControls* game) {
    if (game) {
        game->leaveForMenu();
    }
    VariableBank::sharedBank()->saveInfoToFile();
    VariableCell::sharedBank()->clearCellSprites();
    MenuControls::show();
}
