#pragma once

#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

// The first scene of every launch: sets the search paths, loads the sheets the whole game keeps,
// shows the splash picture for about three seconds while it counts the launch, sets the sound volume
// and starts the ads; then starts the music, lets the app check the date, and hands over to the menu.
class WPSplash : public engine::LayerColor {
public:
    // A new scene holding one splash layer at z 0.
    static engine::Scene* scene();
    static WPSplash* create();
    // Lets the splash picture go with the splash: nothing shows it again.
    ~WPSplash() override;

    bool init() override;
    // 0.1 s after the picture shows: volume, launch count, ads.
    void afterSplashShow();
    // 3.1 s after the picture shows: music, date check, main menu.
    void splashOver(engine::Node* sender);

    // The sheet files the game keeps loaded for the whole run, in loading order (the app drops and
    // reloads them around the background).
    static std::vector<std::string> residentSheetFiles();

private:
    static void prependSearchPaths();
    static void startAds();
};
