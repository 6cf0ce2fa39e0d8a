/*
 * Reaches the main menu through two registered functions, so this code needs no include of the
 * menu's class. setSceneMaker() has to run before show(), which otherwise logs and leaves the
 * scene alone.
 */
#include "screens/MenuControls.h"

#include "Common/DialogStack.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

MenuControls::SceneMaker sceneMaker = nullptr;
MenuControls::PictureList menuPictures = nullptr;

}  // namespace

MenuControls* MenuControls::running() {
    DialogStack* stack = DialogStack::running();
    // Null when no stack is running or its screen is not a menu.
    return stack ? dynamic_cast<MenuControls*>(stack->screen()) : nullptr;
}

void MenuControls::setSceneMaker(SceneMaker maker, PictureList picturesFirst) {
    sceneMaker = maker;
    menuPictures = picturesFirst;
}

std::vector<std::string> MenuControls::picturesFirst() {
    return menuPictures ? menuPictures() : std::vector<std::string>();
}

void MenuControls::show() {
    if (!sceneMaker) {
        engine::log("no main menu to go back to");
        return;
    }
    engine::Director::getInstance()->replaceScene([] { return sceneMaker(); }, picturesFirst());
}
