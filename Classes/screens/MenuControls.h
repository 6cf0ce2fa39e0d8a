#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

// What a dialog over the main menu may ask of the menu, and the way back to it from anywhere: the menu's
// dialogs reach it only through this, so that none of them depends on the menu itself.
class MenuControls {
public:
    using SceneMaker = engine::Scene* (*)();
    using PictureList = std::vector<std::string> (*)();

    virtual ~MenuControls() = default;

    // The menu of the running scene, or nothing.
    static MenuControls* running();
    // How the menu's scene is made, and the picture files it reads as it is built (read before it is, once
    // the old screen has let go of its own); installed once at launch (GameApp).
    static void setSceneMaker(SceneMaker maker, PictureList picturesFirst = nullptr);
    // Replaces the running scene with a new menu.
    static void show();
    // The picture files the menu reads as it is built (none before setSceneMaker).
    static std::vector<std::string> picturesFirst();

    virtual void NewGame() = 0;
    virtual void ContinueGame() = 0;
    // The menu's own layer (the rating prompt takes its mark off it).
    virtual engine::Node* menuLayer() = 0;
};
