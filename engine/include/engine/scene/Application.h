#pragma once

namespace engine {

// The device language, as the host reports it.
enum class LanguageType {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
};

// The platform the engine was built for.
enum class TargetPlatform {
    Unknown,
    Linux,
    Windows,
    MacOS,
    Android,
    IOS,
};

// The application the host runs: the game derives from it and answers the launch and lifecycle hooks.
// There is one at a time; constructing it makes it the shared application. Main thread only.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application constructed last and still alive; null when there is none.
    static Application* sharedApplication();

    // Called once by the host when the engine is ready: set the game up and run the first scene.
    // Returning false makes the host quit.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background / is coming back to the foreground.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Sets the director's frame interval, in seconds.
    virtual void setAnimationInterval(double seconds);
    // The device language the host set (English until it does).
    virtual LanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();
    // Called by the host with the device's language.
    void setCurrentLanguage(LanguageType language) { language_ = language; }

private:
    LanguageType language_ = LanguageType::English;
};

}  // namespace engine
