/*
 * Runs the real game inside a test process, with no visible window, a temporary folder for its
 * files, and sound and host calls that are recorded. The constructor sets up the engine, then the
 * game's singletons, then the sprite sheets, each step relying on the one before. Time passes only
 * when a test runs frames; touches and keys are queued on the director and then given a frame to
 * act. The engine's managers are shared by the whole process, so the destructor empties them for
 * the next harness.
 */
#include "support/GameHarness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SDL_hints.h>

#include "StateDump.h"
#include "board/GameDialogs.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "platform/RecommendIcon.h"
#include "platform/RecommendManage.h"
#include "screens/MainMenu.h"
#include "screens/MenuControls.h"
#include "screens/ScreenDialogs.h"
#include "screens/WPSplash.h"
#include "state/GameSettings.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"
#include "support/TargetScreenRenderer.h"

namespace {

// Makes a folder with a unique name and returns it with a closing slash, or an empty string on
// failure. mkdtemp writes the name over the X's in place, so it needs a writable buffer that ends
// in a null.
std::string makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reefglimmer-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) + "/" : std::string();
}

// The asset root and every folder below it, so that a name is found wherever the generator put it.
std::vector<std::string> assetSearchPaths() {
    std::vector<std::string> paths{REEF_TEST_ASSET_DIR};
    std::error_code error;
    std::vector<std::string> folders;
    // The error code keeps a missing or unreadable folder from throwing: the walk stops and the
    // paths found so far are used, at the least the asset root.
    for (auto it = std::filesystem::recursive_directory_iterator(REEF_TEST_ASSET_DIR, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory()) {
            folders.push_back(it->path().string());
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the search order the same on
    // different machines.
    std::sort(folders.begin(), folders.end());
    paths.insert(paths.end(), folders.begin(), folders.end());
    return paths;
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Options()) {}

GameHarness::GameHarness(const Options& options) : options_(options) {
    // Installed first, so that start-up lines are kept too. The sink holds this pointer, so the
    // destructor has to remove it.
    engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    // Seeded before the game is set up, so that a run which draws from drand48 can be repeated
    // with the same seed.
    srand48(options_.seed);
    writablePath_ = makeTemporaryDirectory();
    setUpEngine();
    setUpGameSingletons();
    loadResidentSheets();
}

GameHarness::~GameHarness() {
    // Requests still in flight would answer into the next harness; the cross-promotion's icon and
    // manager outlive scenes. The next harness starts without them.
    engine::HttpClient::destroyInstance();
    RecommendIcon::destroyShared();
    RecommendManage::destroyShared();
    // Pictures still decoding in the background would be handed over in the next harness's frames: they
    // are let land in this one's queue, which the reset empties.
    for (int wait = 0; wait < 500 && engine::TextureCache::getInstance()->getPendingAsyncCount() > 0;
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    engine::Director::getInstance()->reset();
    // The textures belong to this harness's renderer, which goes with it: the next harness loads
    // its own.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Members are destroyed after this body has run, so the renderer is still alive while its
    // textures are let go.
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::ParticleSystem::removeCachedFiles();
    VariableCell::sharedBank()->clearCellSprites();
    VariableBank::destroyBank();
    engine::AutoreleasePool::shared().drain();
    engine::HostCalls::setRecording(false);
    engine::HostCalls::clearRecord();
    // Comes after the other teardown steps so that their lines are still logged, and before
    // logLines_ is gone.
    engine::setLogSink(nullptr);
    if (!writablePath_.empty()) {
        // With the error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(writablePath_, error);
    }
}

void GameHarness::setUpEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize(static_cast<float>(options_.frameWidth), static_cast<float>(options_.frameHeight));
    // Tall frames widen the design height, others are letter-boxed, as on a device.
    bool tall = static_cast<float>(options_.frameHeight) / options_.frameWidth >= 1.5f;
    // The limit is the design's own shape, 480 / 320 = 1.5. A 640x960 frame just counts as tall,
    // while 768x1024 gives 1.33 and is letter-boxed.
    director->setDesignResolutionSize(
        320, 480, tall ? engine::ResolutionPolicy::FixedWidth : engine::ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(2.0f);
    director->setAnimationInterval(kFrameSeconds);
    if (options_.glScreen) {
        // GL with no display: Mesa's EGL under SDL's offscreen video driver, whatever the tests' own.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        engine::WindowOptions hidden;
        hidden.width = options_.frameWidth;
        hidden.height = options_.frameHeight;
        hidden.visible = false;
        hidden.resizable = false;
        hidden.vsync = false;
        window_ = engine::Window::open(hidden);
        // When the window does not open or its screen is not usable, renderer_ stays null. The
        // director is then given null, and drawFrame returns an empty picture.
        auto screen = window_ ? std::make_unique<TargetScreenRenderer>(window_->getRenderer()) : nullptr;
        if (screen && screen->isUsable()) {
            renderer_ = std::move(screen);
        }
    } else {
        renderer_ = engine::Renderer::createOffscreen(options_.frameWidth, options_.frameHeight);
    }
    director->setRenderer(renderer_.get());

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(writablePath_);
    files->setSearchPaths(assetSearchPaths());
    // Lookups cached by an earlier harness may point into its temporary folder, which has been
    // deleted.
    files->purgeCachedEntries();

    // The recording backend is what audioRecord and effectsPlayed read from; with another one they
    // would come back empty.
    engine::AudioEngine::getInstance()->start(engine::AudioBackend::Recording);
    engine::HostCalls::setRecording(true);
    engine::HostCalls::clearRecord();
}

void GameHarness::setUpGameSingletons() {
    // The settings the game starts with (the build's settings file, then REEF_* overrides), so that the
    // texture archives open and the progress files use the configured cipher key.
    GameSettings::shared().load();
    const auto& key = GameSettings::shared().getTextureArchiveKey();
    engine::TextureArchive::setKey(key[0], key[1], key[2], key[3]);
    // Dropped and asked for again, so that this harness gets a new bank, made after the writable
    // path and the settings are in place.
    VariableBank::destroyBank();
    VariableBank::sharedBank();
    GameDialogs::install(&ScreenDialogs::shared());
    MenuControls::setSceneMaker(&MainMenu::scene, &MainMenu::picturesFirst);
    // Unlike the bank, this registry lives on from harness to harness, so what a test may have
    // changed is put back field by field. A new field that tests can alter belongs in this list.
    VariableCell* registry = VariableCell::sharedBank();
    registry->setResPrefix("-hd");
    registry->setCurrentLanguage(0);
    registry->clearCellSprites();
    registry->setScorePosition(engine::Point());
    registry->setCoinPosition(engine::Point());
    // Texts cached under another language would otherwise outlive the switch above.
    localized::clearCache();
}

// Needed for each harness, because the destructor empties the frame cache. It has to follow the
// search paths and the archive key, which loading a sheet depends on.
void GameHarness::loadResidentSheets() {
    for (const std::string& sheet : WPSplash::residentSheetFiles()) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

// The director takes its first scene through another call than later ones. The frame at the end
// lets the change take effect, so that runningScene can return the new scene.
void GameHarness::runScene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    runFrames(1);
}

void GameHarness::runFrameOf(float seconds) {
    // Passes a fixed time step instead of the clock's, so that a test plays the same on a slow
    // machine. Drawing is optional; the game logic advances either way.
    engine::Director::getInstance()->mainLoop(seconds, options_.drawEveryFrame);
    ++frames_;
}

void GameHarness::runFrames(int count) {
    for (int i = 0; i < count; ++i) {
        runFrameOf(kFrameSeconds);
    }
}

void GameHarness::runSeconds(float seconds) {
    // Rounds up to whole frames, less a small tolerance for float error: at 1/60 s a frame, 0.7 s
    // may divide to 42.000004, which has to be 42 frames and not 43. Zero seconds run no frame.
    runFrames(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-3)));
}

// Tests the condition before each frame and once more after the last, so a condition that already
// holds costs no time and one met by the final frame still counts.
bool GameHarness::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        runFrames(1);
    }
    return done();
}

// Takes a point in design coordinates, where the director's queue wants frame pixels. Press and
// release are queued together, so both are handled in the one frame that follows.
void GameHarness::tap(float x, float y) {
    engine::Director* director = engine::Director::getInstance();
    engine::Point pixels = director->convertToUI(engine::Point(x, y));
    director->queueTouchBegan(0, pixels.x, pixels.y);
    director->queueTouchEnded(0, pixels.x, pixels.y);
    runFrames(1);
}

// Counts matches from 1. When there is no such match it returns false without running a frame, so
// a failed tap leaves the game as it was.
bool GameHarness::tapFrame(const std::string& name, int nth) {
    engine::Point centre;
    if (!StateDump::findShownCentre(name, nth, centre)) {
        return false;
    }
    tap(centre);
    return true;
}

void GameHarness::drag(const engine::Point& from, const engine::Point& to, int frames) {
    engine::Director* director = engine::Director::getInstance();
    // At least one move is sent, so the finger reaches the end point even when a caller asks for 0
    // frames.
    frames = std::max(frames, 1);
    engine::Point pixels = director->convertToUI(from);
    director->queueTouchBegan(0, pixels.x, pixels.y);
    runFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // Each step is measured from the start, so rounding does not add up. With 4 frames the
        // finger is at 25, 50, 75 and 100 percent, and the whole drag takes 6 frames with press
        // and release.
        pixels = director->convertToUI(from + (to - from) * (static_cast<float>(i) / frames));
        director->queueTouchMoved(0, pixels.x, pixels.y);
        runFrames(1);
    }
    director->queueTouchEnded(0, pixels.x, pixels.y);
    runFrames(1);
}

void GameHarness::pressBack() {
    engine::Director::getInstance()->queueKeyBack();
    runFrames(1);
}

void GameHarness::pressMenu() {
    engine::Director::getInstance()->queueKeyMenu();
    runFrames(1);
}

void GameHarness::setLifecycle(std::function<void()> toBackground, std::function<void()> toForeground) {
    toBackground_ = std::move(toBackground);
    toForeground_ = std::move(toForeground);
}

// Takes the test's own callback if there is one, then the application, then the fallback.
// foreground chooses in the same order, so callbacks should be set as a pair, or the two halves
// would run different code.
void GameHarness::background() {
    if (toBackground_) {
        toBackground_();
    } else if (engine::Application* application = engine::Application::sharedApplication()) {
        application->applicationDidEnterBackground();
    } else {
        // No start-up code in this test: do what going to the background does to the board and the progress
        // files.
        engine::Director::getInstance()->stopAnimation();
        if (auto* screen = dynamic_cast<GamePlayLayer*>(sceneChild(GamePlayLayer::kTag))) {
            // Coins still flying are added before anything is written, so that the saved balance
            // includes them.
            screen->landCoinsInFlight();
            if (VariableBank::sharedBank()->getIsPlayingGame()) {
                screen->saveScores();
                screen->saveCells();
            }
        }
        VariableBank::sharedBank()->saveInfoToFile();
        VariableBank::sharedBank()->finishSaving();
    }
}

void GameHarness::foreground() {
    if (toForeground_) {
        toForeground_();
    } else if (engine::Application* application = engine::Application::sharedApplication()) {
        application->applicationWillEnterForeground();
    } else {
        engine::Director::getInstance()->startAnimation();
        VariableBank::sharedBank()->resetInfoFromFile();
    }
}

engine::Scene* GameHarness::runningScene() const {
    return engine::Director::getInstance()->getRunningScene();
}

engine::Node* GameHarness::sceneChild(int tag) const {
    engine::Scene* scene = runningScene();
    return scene ? scene->getChildByTag(tag) : nullptr;
}

// Follows one tag per level, starting from the running scene. An empty list gives the scene
// itself, and a tag that is not found gives null.
engine::Node* GameHarness::nodeByTags(const std::vector<int>& tags) const {
    engine::Node* node = runningScene();
    for (int tag : tags) {
        if (!node) {
            break;
        }
        node = node->getChildByTag(tag);
    }
    return node;
}

// Draws without advancing the game or the frame count. The picture is kept for pixelAt and
// saveLastFrame, which show this moment until the next call.
std::vector<std::uint8_t> GameHarness::drawFrame() {
    engine::Director::getInstance()->drawScene();
    lastFrame_ = renderer_ ? renderer_->readPixels() : std::vector<std::uint8_t>();
    return lastFrame_;
}

// Reads the kept picture at a design point. Outside the frame, or before the first drawFrame, the
// answer is transparent black.
engine::Color4B GameHarness::pixelAt(const engine::Point& point) const {
    engine::Point pixels = engine::Director::getInstance()->convertToUI(point);
    int x = static_cast<int>(pixels.x);
    int y = static_cast<int>(pixels.y);
    engine::Color4B colour{0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= options_.frameWidth || y >= options_.frameHeight) {
        return colour;
    }
    // Four bytes a pixel, row after row: in a frame 640 wide, pixel (10, 2) starts at (2 * 640 +
    // 10) * 4 = 5160.
    std::size_t offset = (static_cast<std::size_t>(y) * options_.frameWidth + x) * 4;
    if (offset + 3 < lastFrame_.size()) {
        colour = {lastFrame_[offset], lastFrame_[offset + 1], lastFrame_[offset + 2], lastFrame_[offset + 3]};
    }
    return colour;
}

bool GameHarness::saveLastFrame(const std::string& path) const {
    return engine::Image(options_.frameWidth, options_.frameHeight, lastFrame_).savePng(path);
}

// Lists effects in the order they were recorded, by file name without folders, so that tests do
// not depend on where the assets lie.
std::vector<std::string> GameHarness::effectsPlayed() const {
    std::vector<std::string> names;
    for (const engine::AudioRecordEntry& entry : audioRecord()) {
        if (entry.kind == engine::AudioRecordEntry::Kind::EffectPlayed) {
            names.push_back(std::filesystem::path(entry.path).filename().string());
        }
    }
    return names;
}

const std::vector<engine::AudioRecordEntry>& GameHarness::audioRecord() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::vector<engine::AudioRecordEntry> kNothing;
    engine::RecordingAudioDevice* device = engine::AudioEngine::getInstance()->getRecordingDevice();
    return device ? device->getRecord() : kNothing;
}

void GameHarness::clearAudioRecord() {
    if (engine::RecordingAudioDevice* device = engine::AudioEngine::getInstance()->getRecordingDevice()) {
        device->clearRecord();
    }
}

const std::vector<engine::HostCallRecord>& GameHarness::hostCalls() const {
    return engine::HostCalls::getRecord();
}

void GameHarness::clearHostCalls() {
    engine::HostCalls::clearRecord();
}
