#include "WebRunner.h"

#include <emscripten.h>

#include <algorithm>

#include "DesktopHostMethods.h"
#include "GameApp.h"
#include "StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostCalls.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "state/GameSettings.h"

namespace {

// A frame after the page was hidden, or stalled, runs as this long at most: the game's own steps
// skip frames longer than 0.1 s, and a minute away is no minute of play.
constexpr double kLongestFrameSeconds = 0.25;

engine::LanguageType languageFromCode(const std::string& code) {
    if (code == "zh") {
        return engine::LanguageType::Chinese;
    }
    if (code == "jp") {
        return engine::LanguageType::Japanese;
    }
    return engine::LanguageType::English;
}

// Opens an http(s) or mailto address the game hands over (rating, contact, a promoted app) in a
// new tab of the browser; the page's own origin is never navigated away from.
bool openInBrowser(const std::vector<std::string>& argv) {
    if (argv.size() < 2 || !isOpenableDesktopAddress(argv.back())) {
        return false;
    }
    const int opened = EM_ASM_INT(
        {
            try {
                return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0;
            } catch (error) {
                return 0;
            }
        },
        argv.back().c_str());
    // A page's pop-up blocker may refuse; the game goes on either way.
    if (!opened) {
        engine::log("host: the browser did not open %s", argv.back().c_str());
    }
    return true;
}

}  // namespace

WebRunner::WebRunner(DesktopOptions options, std::string dataDir, std::string assetsDir)
    : options_(std::move(options)), dataDir_(std::move(dataDir)), assetsDir_(std::move(assetsDir)) {}

WebRunner::~WebRunner() {
    engine::Director::getInstance()->reset();
    if (app_) {
        app_->release();
    }
    engine::HttpClient::destroyInstance();
    engine::AudioEngine::destroyInstance();
    engine::AutoreleasePool::shared().drain();
}

bool WebRunner::start() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dataDir_);
    files->setResourceRoot(assetsDir_);
    files->setSearchPaths({assetsDir_});
    // The page stores the data directory in IndexedDB after every save (see index.html).
    files->setChangeListener([] { EM_ASM({ Module.reefStoreData(); }); });

    GameSettings& settings = GameSettings::shared();
    settings.load(assetsDir_ + "settings.json");
    if (!options_.webBase.empty() && !settings.setWebServiceBaseUrl(options_.webBase)) {
        engine::log("reefglimmer: the web base %s is not an http(s) URL; using %s", options_.webBase.c_str(),
                    settings.getWebServiceBaseUrl().c_str());
    }

    engine::WindowOptions windowOptions;
    windowOptions.title = "Reef Glimmer";
    windowOptions.width = options_.frameWidth;
    windowOptions.height = options_.frameHeight;
    window_ = engine::Window::open(windowOptions);
    if (!window_) {
        engine::log("reefglimmer: the page cannot draw (no WebGL?)");
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&window_->getRenderer());
    const engine::Size drawable = window_->getDrawableSize();
    director->setFrameSize(drawable.width, drawable.height);
    engine::log("reefglimmer: canvas %g x %g pixels, renderer %s", drawable.width, drawable.height,
                window_->getRenderer().getDriverName().c_str());

    // Sound plays and is recorded too, so that the state dump lists what was played, as a
    // dumped desktop run's does. The browser lets it be heard from the first tap on.
    engine::AudioEngine::getInstance()->start(engine::AudioBackend::AudibleRecorded);
    engine::HostCalls::setRecording(true);
    registerDesktopHostMethods(dataDir_, settings.getRateUrl(), settings.getContactMail(), openInBrowser);
    engine::HttpClient* http = engine::HttpClient::getInstance();
    http->setConnectTimeout(settings.getHttpConnectTimeoutSeconds());
    http->setTotalTimeout(settings.getHttpTotalTimeoutSeconds());
    http->setMaxBodyBytes(settings.getHttpMaxBodyBytes());
    // A seeded page repeats its run against the same service: each answer lands on the frame after
    // its request (the frames wait for it; see frame()).
    http->setWaitForAnswers(options_.seed.has_value());

    app_ = new GameApp(options_.seed);
    app_->setCurrentLanguage(languageFromCode(options_.language));
    return app_->applicationDidFinishLaunching();
}

void WebRunner::pollCanvas() {
    engine::Director* director = engine::Director::getInstance();
    engine::WindowEvent event;
    while (window_->pollEvent(event)) {
        using Type = engine::WindowEvent::Type;
        const engine::Point at = director->convertToGL(engine::Point(event.x, event.y));
        switch (event.type) {
            case Type::PointerDown:
                cursor_.hide();
                pointerDown_ = true;
                director->queueTouchAtPoint(engine::TouchPhase::Began, 0, at);
                break;
            case Type::PointerMove:
                cursor_.hide();
                if (pointerDown_) {
                    director->queueTouchAtPoint(engine::TouchPhase::Moved, 0, at);
                }
                break;
            case Type::PointerUp:
                if (pointerDown_) {
                    pointerDown_ = false;
                    director->queueTouchAtPoint(engine::TouchPhase::Ended, 0, at);
                }
                break;
            case Type::BackKey:
                director->queueKeyBack();
                break;
            case Type::MenuKey:
                director->queueKeyMenu();
                break;
            case Type::Key:
                cursor_.press(event.key);
                break;
            case Type::Resized:
                director->resizeFrame(static_cast<float>(event.width), static_cast<float>(event.height));
                break;
            case Type::Quit:
            case Type::FullScreenKey:
            case Type::StatsKey:
            case Type::Minimized:
            case Type::Restored:
            case Type::Exposed:
                // A page is not closed, sized or hidden from inside (the browser does it), and its
                // frames are drawn whole, so nothing is left to show again.
                break;
        }
    }
}

void WebRunner::frame(double nowMs) {
    const double seconds = lastFrameMs_ < 0 ? 1.0 / 60 : (nowMs - lastFrameMs_) / 1000;
    if (engine::HttpClient::getInstance()->isWaitingForAnswers()) {
        return;  // a seeded run's answer is still on its way; the browser delivers it between frames
    }
    lastFrameMs_ = nowMs;
    pollCanvas();
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(static_cast<float>(std::clamp(seconds, 0.0, kLongestFrameSeconds)), false);
    if (!director->isAnimationStopped()) {
        director->renderScene();
        cursor_.draw(window_->getRenderer());
        window_->getRenderer().present();
    }
    ++frames_;
}

void WebRunner::setHidden(bool hidden) {
    if (hidden == hidden_ || !app_) {
        return;
    }
    hidden_ = hidden;
    if (hidden) {
        // Saves the board and the progress; the page may be closed without another word, so the
        // page also keeps this save at once where a closing page can still write (see index.html).
        app_->applicationDidEnterBackground();
        EM_ASM({ Module.reefJournalData(); });
    } else {
        app_->applicationWillEnterForeground();
        lastFrameMs_ = -1;  // the time away is not played
    }
}

std::string WebRunner::stateDump() const {
    return StateDump::capture(frames_);
}
