/*
 * Each price is base * (uses + 1)², so a bomb after 2 uses costs 100 * 3 * 3 = 900. The
 * parameterless methods read the current count from VariableBank on every call, so nothing is
 * cached.
 */
#include "board/ToolPrices.h"

#include "state/VariableBank.h"

namespace {

int growing(int base, int uses) {
    return base * (uses + 1) * (uses + 1);
}

}  // namespace

int ToolPrices::bomb(int uses) {
    return growing(100, uses);
}

int ToolPrices::colourChange(int uses) {
    return growing(200, uses);
}

int ToolPrices::undo(int uses) {
    return growing(50, uses);
}

int ToolPrices::nextBomb() {
    return bomb(VariableBank::sharedBank()->getBombTimes());
}

int ToolPrices::nextColourChange() {
    return colourChange(VariableBank::sharedBank()->getChangeColorTimes());
}

int ToolPrices::nextUndo() {
    return undo(VariableBank::sharedBank()->getUndoTimes());
}
