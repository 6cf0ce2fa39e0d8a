#pragma once

#include <optional>

#include "engine/base/Ref.h"
#include "engine/scene/Application.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// The application: prepares the engine (texture key, screen fit, content scale, frame rate), loads the
// saved progress, runs the splash, saves everything on the way to the background and reloads it on
// return, and checks the date once a launch when the splash ends. It is also an engine object so that
// it can be the target of the date request's completion.
class GameApp : public engine::Application, public engine::Ref {
public:
    // Hands the engine the texture-archive key from the settings. `randomSeed` replaces the time as
    // the seed of every random draw (scripted runs and tests); none seeds with the time.
    explicit GameApp(std::optional<long> randomSeed = std::nullopt);
    ~GameApp() override;

    // The running GameApp; null when the shared application is something else or there is none.
    static GameApp* shared();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Does nothing and returns 0.
    virtual int setGameData(int, int) { return 0; }
    // The highest score for 1, the highest level reached for anything else.
    virtual float getGameData(int which);

    // The splash has ended: the once-a-launch date check.
    void splashOver();
    // The date service answered (main thread).
    void onHttpRequestDateCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // The tag of the running scene's topmost layer child (highest z, first on ties, z >= 0); 0 with none.
    static int focusLayerTag();

private:
    std::optional<long> randomSeed_;
};
