/*
 * Finds the game behind a dialog by asking a dialog stack for its screen; a screen that is no
 * GameControls gives nothing.
 */
#include "board/GameControls.h"

#include "Common/DialogStack.h"
#include "engine/scene/Node.h"

GameControls* GameControls::running() {
    DialogStack* stack = DialogStack::running();
    return stack ? dynamic_cast<GameControls*>(stack->screen()) : nullptr;
}

GameControls* GameControls::of(const engine::Node* node) {
    DialogStack* stack = DialogStack::around(node);
    return stack ? dynamic_cast<GameControls*>(stack->screen()) : nullptr;
}
