/*
 * Keeps one unowned pointer to the dialog maker, which must outlive its use here.
 */
#include "board/GameDialogs.h"

namespace {

GameDialogs* maker = nullptr;

}  // namespace

void GameDialogs::install(GameDialogs* dialogs) {
    maker = dialogs;
}

GameDialogs* GameDialogs::installed() {
    return maker;
}

std::vector<std::function<void()>> GameDialogs::levelEndSteps(bool) {
    return {};
}
