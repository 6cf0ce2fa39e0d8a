#include "DesktopRunner.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "DesktopHostMethods.h"
#include "GameApp.h"
#include "StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostCalls.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "state/GameSettings.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// A headless run with neither a script nor a frame limit plays this many frames (ten seconds).
constexpr long kDefaultHeadlessFrames = 600;
// `http-idle` gives up after this long, so that a stuck request cannot hang a script.
constexpr auto kHttpIdleLimit = std::chrono::seconds(30);

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string executableDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

engine::LanguageType languageFromCode(const std::string& code) {
    if (code.rfind("zh", 0) == 0) {
        return engine::LanguageType::Chinese;
    }
    if (code == "jp" || code.rfind("ja", 0) == 0) {
        return engine::LanguageType::Japanese;
    }
    return engine::LanguageType::English;
}

}  // namespace

DesktopRunner::DesktopRunner(DesktopOptions options) : options_(std::move(options)) {}

DesktopRunner::~DesktopRunner() {
    engine::Director::getInstance()->reset();
    if (app_) {
        app_->release();
    }
    engine::HttpClient::destroyInstance();
    engine::AudioEngine::destroyInstance();
    engine::AutoreleasePool::shared().drain();
}

std::string DesktopRunner::resolveAssetsDir() const {
    if (!options_.assetsDir.empty()) {
        return withTrailingSlash(options_.assetsDir);
    }
    // An installed program finds its assets beside it; a program in the build tree, the build's.
    const std::string installed = executableDir() + "/../share/reefglimmer/";
    if (std::filesystem::exists(installed + "settings.json")) {
        return installed;
    }
    return withTrailingSlash(REEF_BUILD_ASSET_DIR);
}

std::string DesktopRunner::resolveDataDir() const {
    if (!options_.dataDir.empty()) {
        return withTrailingSlash(options_.dataDir);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return withTrailingSlash(xdg) + "reefglimmer/";
    }
    const char* home = std::getenv("HOME");
    return withTrailingSlash(home && *home ? home : ".") + ".local/share/reefglimmer/";
}

bool DesktopRunner::loadScript() {
    if (options_.scriptFile.empty()) {
        return true;
    }
    std::ifstream file(options_.scriptFile);
    if (!file) {
        engine::log("reefglimmer: cannot read the script %s", options_.scriptFile.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    if (!Script::parse(text.str(), script_, error)) {
        engine::log("reefglimmer: %s: %s", options_.scriptFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

void DesktopRunner::applyLanguage() {
    std::string code = options_.language;
    if (code.empty()) {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(variable); value && *value) {
                code = value;
                break;
            }
        }
    }
    app_->setCurrentLanguage(languageFromCode(code));
}

bool DesktopRunner::setUp() {
    if (!loadScript()) {
        return false;
    }
    const std::string assets = resolveAssetsDir();
    const std::string data = resolveDataDir();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->createDirectory(data)) {
        engine::log("reefglimmer: cannot create the data directory %s", data.c_str());
        return false;
    }
    files->setWritablePath(data);
    files->setResourceRoot(assets);
    files->setSearchPaths({assets});

    GameSettings& settings = GameSettings::shared();
    settings.load(assets + "settings.json");
    if (!options_.webBase.empty() && !settings.setWebServiceBaseUrl(options_.webBase)) {
        engine::log("reefglimmer: the web base %s is not an http(s) URL", options_.webBase.c_str());
        return false;
    }

    engine::Director* director = engine::Director::getInstance();
    if (options_.headless) {
        offscreen_ = engine::Renderer::createOffscreen(options_.frameWidth, options_.frameHeight);
        renderer_ = offscreen_.get();
    } else {
        engine::WindowOptions windowOptions;
        windowOptions.title = "Reef Glimmer";
        windowOptions.width = options_.frameWidth;
        windowOptions.height = options_.frameHeight;
        window_ = engine::Window::open(windowOptions);
        if (window_) {
            renderer_ = &window_->getRenderer();
        }
    }
    if (!renderer_) {
        engine::log("reefglimmer: no renderer%s",
                    options_.headless ? "" : "; without a display, try --headless");
        return false;
    }
    const engine::Size drawable = window_ ? window_->getDrawableSize()
                                          : engine::Size(static_cast<float>(options_.frameWidth),
                                                         static_cast<float>(options_.frameHeight));
    director->setRenderer(renderer_);
    director->setFrameSize(drawable.width, drawable.height);

    engine::AudioEngine::getInstance()->start(options_.headless ? engine::AudioBackend::Recording
                                                                : engine::AudioBackend::Automatic);
    engine::HostCalls::setRecording(true);
    registerDesktopHostMethods(data, settings.getRateUrl(), settings.getContactMail());
    engine::HttpClient* http = engine::HttpClient::getInstance();
    http->setConnectTimeout(settings.getHttpConnectTimeoutSeconds());
    http->setTotalTimeout(settings.getHttpTotalTimeoutSeconds());
    http->setMaxBodyBytes(settings.getHttpMaxBodyBytes());
    http->setCaCertificateFile(settings.getHttpCaCertificateFile());

    app_ = new GameApp(options_.seed);
    applyLanguage();
    return app_->applicationDidFinishLaunching();
}

void DesktopRunner::goToBackground() {
    if (!inBackground_) {
        inBackground_ = true;
        app_->applicationDidEnterBackground();
    }
}

void DesktopRunner::comeToForeground() {
    if (inBackground_) {
        inBackground_ = false;
        app_->applicationWillEnterForeground();
    }
}

bool DesktopRunner::takeScreenshot(const std::string& path) {
    engine::Director* director = engine::Director::getInstance();
    renderer_->clear(engine::Color4B{0, 0, 0, 255});
    if (engine::Scene* scene = director->getRunningScene()) {
        scene->visit(*renderer_, director->getRootTransform());
    }
    const engine::Size size = renderer_->getOutputSize();
    engine::Image shot(static_cast<int>(size.width), static_cast<int>(size.height), renderer_->readPixels());
    renderer_->present();
    if (shot.isEmpty() || !shot.savePng(path)) {
        engine::log("reefglimmer: cannot write the screenshot %s", path.c_str());
        return false;
    }
    return true;
}

bool DesktopRunner::stepScript() {
    engine::Director* director = engine::Director::getInstance();
    while (framesToWait_ == 0 && !waitingForHttp_ && !quitRequested_ && nextCommand_ < script_.size()) {
        const ScriptCommand& command = script_[nextCommand_++];
        const auto& n = command.numbers;
        using Kind = ScriptCommand::Kind;
        switch (command.kind) {
            case Kind::Wait:
                framesToWait_ = static_cast<int>(n[0]);
                break;
            case Kind::Seconds:
                framesToWait_ = static_cast<int>(std::ceil(n[0] / kFrameSeconds - 1e-6));
                break;
            case Kind::Tap: {
                const engine::Point at = director->convertToUI(engine::Point(n[0], n[1]));
                director->queueTouchBegan(0, at.x, at.y);
                director->queueTouchEnded(0, at.x, at.y);
                framesToWait_ = 1;
                break;
            }
            case Kind::TapFrame: {
                engine::Point centre;
                if (!StateDump::findShownCentre(command.argument, static_cast<int>(n[0]), centre)) {
                    engine::log("reefglimmer: script line %d: no visible node number %d shows %s",
                                command.line, static_cast<int>(n[0]), command.argument.c_str());
                    exitCode_ = 1;
                    quitRequested_ = true;
                    break;
                }
                const engine::Point at = director->convertToUI(centre);
                director->queueTouchBegan(0, at.x, at.y);
                director->queueTouchEnded(0, at.x, at.y);
                framesToWait_ = 1;
                break;
            }
            case Kind::Drag: {
                const engine::Point from = director->convertToUI(engine::Point(n[0], n[1]));
                director->queueTouchBegan(0, from.x, from.y);
                drag_ = &command;
                dragFramesDone_ = 0;
                framesToWait_ = std::max(1, static_cast<int>(n[4]));
                break;
            }
            case Kind::Back:
                director->queueKeyBack();
                framesToWait_ = 1;
                break;
            case Kind::Menu:
                director->queueKeyMenu();
                framesToWait_ = 1;
                break;
            case Kind::Background:
                goToBackground();
                break;
            case Kind::Foreground:
                comeToForeground();
                break;
            case Kind::HttpIdle:
                waitingForHttp_ = engine::HttpClient::getInstance()->getInFlightCount() > 0;
                httpWaitStart_ = std::chrono::steady_clock::now();
                break;
            case Kind::Screenshot:
                if (!takeScreenshot(command.argument)) {
                    exitCode_ = 1;
                }
                break;
            case Kind::Dump:
                if (!StateDump::write(command.argument, frames_)) {
                    exitCode_ = 1;
                }
                break;
            case Kind::Quit:
                quitRequested_ = true;
                break;
        }
    }
    return framesToWait_ > 0 || waitingForHttp_ || nextCommand_ < script_.size();
}

void DesktopRunner::advanceTimedCommand() {
    engine::Director* director = engine::Director::getInstance();
    if (drag_) {
        ++dragFramesDone_;
        const auto& n = drag_->numbers;
        const float frames = std::max(1.0f, static_cast<float>(n[4]));
        const float t = std::min(1.0f, dragFramesDone_ / frames);
        const engine::Point at =
            director->convertToUI(engine::Point(n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t));
        director->queueTouchMoved(0, at.x, at.y);
        if (t >= 1) {
            director->queueTouchEnded(0, at.x, at.y);
            drag_ = nullptr;
        }
    }
    if (framesToWait_ > 0) {
        --framesToWait_;
    }
    if (waitingForHttp_) {
        const bool idle = engine::HttpClient::getInstance()->getInFlightCount() == 0;
        if (idle || std::chrono::steady_clock::now() - httpWaitStart_ > kHttpIdleLimit) {
            if (!idle) {
                engine::log("reefglimmer: http-idle gave up after 30 s with requests still in flight");
            }
            waitingForHttp_ = false;
        }
    }
}

void DesktopRunner::pollWindow() {
    if (!window_) {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::WindowEvent event;
    while (window_->pollEvent(event)) {
        using Type = engine::WindowEvent::Type;
        switch (event.type) {
            case Type::Quit:
                quitRequested_ = true;
                break;
            case Type::PointerDown:
                pointerDown_ = true;
                director->queueTouchBegan(0, event.x, event.y);
                break;
            case Type::PointerMove:
                if (pointerDown_) {
                    director->queueTouchMoved(0, event.x, event.y);
                }
                break;
            case Type::PointerUp:
                pointerDown_ = false;
                director->queueTouchEnded(0, event.x, event.y);
                break;
            case Type::BackKey:
                director->queueKeyBack();
                break;
            case Type::MenuKey:
                director->queueKeyMenu();
                break;
            case Type::Minimized:
                goToBackground();
                break;
            case Type::Restored:
                comeToForeground();
                break;
            case Type::Resized:
                director->setFrameSize(static_cast<float>(event.width), static_cast<float>(event.height));
                break;
        }
    }
}

bool DesktopRunner::keepRunning(bool scriptBusy) const {
    if (quitRequested_ || engine::Director::getInstance()->hasEnded()) {
        return false;
    }
    if (options_.maxFrames && static_cast<long>(frames_) >= *options_.maxFrames) {
        return false;
    }
    if (window_) {
        return true;
    }
    // Headless runs end with their script, or after their frame limit, or after ten seconds.
    if (!script_.empty()) {
        return scriptBusy;
    }
    return options_.maxFrames || static_cast<long>(frames_) < kDefaultHeadlessFrames;
}

int DesktopRunner::run() {
    if (!setUp()) {
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    auto previous = std::chrono::steady_clock::now();
    bool scriptBusy = stepScript();
    while (keepRunning(scriptBusy)) {
        pollWindow();
        if (quitRequested_) {
            break;
        }
        float dt = kFrameSeconds;
        if (window_) {
            // At most 60 frames a second in a window, on real time.
            const auto frameEnd = previous + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(kFrameSeconds));
            std::this_thread::sleep_until(frameEnd);
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - previous).count();
            previous = now;
        }
        director->mainLoop(dt, window_ != nullptr || options_.drawEveryFrame);
        ++frames_;
        advanceTimedCommand();
        scriptBusy = stepScript();
    }

    if (!options_.screenshotFile.empty() && !takeScreenshot(options_.screenshotFile)) {
        exitCode_ = 1;
    }
    if (!options_.dumpStateFile.empty() && !StateDump::write(options_.dumpStateFile, frames_)) {
        exitCode_ = 1;
    }
    // Leaving saves like going to the background does: progress, and the board when a game runs.
    goToBackground();
    return exitCode_;
}
