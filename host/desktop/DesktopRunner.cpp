/*
 * Runs the game as a desktop program, in a window or headless, live, from a script, or as a replay
 * of an earlier run. The run method calls setUp, then loops: take window input or recorded events,
 * run one frame of game logic, draw if wanted, and move the script on. The counter frames_ ties it
 * together: it is the number of the frame about to run, and input is stamped with it so that a
 * replay can hand it back before the same frame. At most one of recorder_ and replayer_ exists in
 * a run. After the loop come the last state check, the output files, the save and the exit code.
 */
#include "DesktopRunner.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Common/CommonFunction.h"
#include "Common/DeviceCalendar.h"
#include "DesktopHostMethods.h"
#include "DrawingWarmUp.h"
#include "GameApp.h"
#include "Recorder.h"
#include "Replayer.h"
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
#include "engine/scene/TextureCache.h"
#include "state/GameSettings.h"

namespace {

// The nominal step of one frame. It is the time a headless frame advances the game by, the pace a
// window aims at, and the unit that turns a script's seconds into frames.
constexpr float kFrameSeconds = 1.0f / 60;
// A headless run with neither a script nor a frame limit plays this many frames (ten seconds).
constexpr long kDefaultHeadlessFrames = 600;
// `http-idle` gives up after this long, so that a stuck request cannot hang a script.
constexpr auto kHttpIdleLimit = std::chrono::seconds(30);

// Directories are joined to file names by plain concatenation, so each has to end in a slash. An
// empty path stays empty, because a lone slash would mean the root of the file system.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// Follows the link Linux keeps to the running program, so the answer does not depend on the
// current directory. It is empty when the link cannot be read.
std::string executableDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// The window's last size, in the data directory, as "WxH".
constexpr const char* kWindowSizeFile = "window-size.txt";
// A recording carries the data directory's files up to these sizes (the progress files are a few KB).
constexpr std::uintmax_t kMaxRecordedFileBytes = 4u << 20;
// The limit on all files together, 16 MiB, beside 4 MiB for one file. With 15 MiB already taken, a
// 2 MiB file is left out, but a later one of 1 MiB still fits.
constexpr std::uintmax_t kMaxRecordedDataBytes = 16u << 20;

// Today on the device's own calendar, whatever day the game was given.
std::string deviceToday() {
    return CommonFunction::dateAddFromTime(std::time(nullptr), 0);
}

// Measured on the steady clock, so a change of the system time during a run cannot bend the
// timings.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened sets ok to false; an
// empty file is a good read that returns an empty string, so callers who need content must test
// for that as well.
std::string readWholeFile(const std::filesystem::path& path, bool& ok) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    ok = static_cast<bool>(file) || file.eof();
    return bytes.str();
}

// The files a run starts from: every plain file of the data directory, for a recording to carry.
std::map<std::string, std::string> captureDataFiles(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::uintmax_t total = 0;
    std::error_code error;
    // A directory that cannot be opened yields no entries, so the result is then simply empty.
    // Subdirectories are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        // The bare name is the key of the map, and setUpReplay appends it to the new data
        // directory to put the file back.
        const std::string name = entry.path().filename().string();
        // Hidden files (a save's temporaries and spares) are no part of the state a run starts from.
        if (!entry.is_regular_file(error) || name == kWindowSizeFile || name[0] == '.') {
            continue;
        }
        const std::uintmax_t size = entry.file_size(error);
        // The size is tested before the file is read, so a huge file is never loaded just to be
        // refused. Leaving one out is logged and does not stop the recording.
        if (error || size > kMaxRecordedFileBytes || total + size > kMaxRecordedDataBytes) {
            engine::log("record: leaving %s out of the recording (too large)", name.c_str());
            continue;
        }
        bool ok = false;
        std::string bytes = readWholeFile(entry.path(), ok);
        if (!ok) {
            engine::log("record: cannot read %s; it is left out of the recording", name.c_str());
            continue;
        }
        // Only files that were really taken count towards the total; one that could not be read
        // uses up none of it.
        total += size;
        files[name] = std::move(bytes);
    }
    return files;
}

// The inverse of languageFromCode: each code returned here maps back to the same language there. A
// replay depends on this, since it feeds the recorded code through applyLanguage again.
const char* languageCode(engine::LanguageType language) {
    switch (language) {
        case engine::LanguageType::Chinese:
            return "zh";
        case engine::LanguageType::Japanese:
            return "jp";
        default:
            return "en";
    }
}

// Meant for the four touch kinds only. TouchCancel has no case of its own and falls to the
// default, as would a kind that is no touch at all.
engine::TouchPhase touchPhase(RecordedEvent::Kind kind) {
    switch (kind) {
        case RecordedEvent::Kind::TouchDown:
            return engine::TouchPhase::Began;
        case RecordedEvent::Kind::TouchMove:
            return engine::TouchPhase::Moved;
        case RecordedEvent::Kind::TouchUp:
            return engine::TouchPhase::Ended;
        default:
            return engine::TouchPhase::Cancelled;
    }
}

// Accepts both the option's short codes and locale names, hence the prefix tests: "zh_CN.UTF-8"
// gives Chinese and "ja_JP.UTF-8" Japanese. Anything else, including an empty code or "C", gives
// English.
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

// Only keeps the options. Everything that can fail waits for setUp, which can report it, so the
// destructor must cope with a runner that was set up partly or not at all.
DesktopRunner::DesktopRunner(DesktopOptions options) : options_(std::move(options)) {}

// The order matters. The HTTP hook points at recorder_ or replayer_, so it is cleared before those
// members go, and the calendar is shared by the process, so it is handed back to the device. The
// scene is then reset before the app is released, and the pool is drained last of the engine
// parts. The window and the offscreen renderer are members, so they outlive this whole body.
DesktopRunner::~DesktopRunner() {
    engine::HttpClient::getInstance()->setExchangeHook(nullptr);
    DeviceCalendar::useDevice();
    engine::Director::getInstance()->reset();
    if (app_) {
        app_->release();
    }
    engine::HttpClient::destroyInstance();
    engine::AudioEngine::destroyInstance();
    engine::AutoreleasePool::shared().drain();
    // Set only when setUpReplay made a scratch directory. A directory the user named with
    // --data-dir is kept.
    if (!replayDataDir_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(replayDataDir_, error);
    }
}

std::string DesktopRunner::resolveAssetsDir() const {
    if (!options_.assetsDir.empty()) {
        return withTrailingSlash(options_.assetsDir);
    }
    // An installed program finds its assets beside it; a program in the build tree, the build's.
    const std::string installed = executableDir() + "/../share/reefglimmer/";
    // The file settings.json serves as the sign of an installed asset directory, as setUp loads it
    // from there. Without it the path fixed at build time is used.
    if (std::filesystem::exists(installed + "settings.json")) {
        return installed;
    }
    return withTrailingSlash(REEF_BUILD_ASSET_DIR);
}

// The first match wins: the replay's scratch directory, --data-dir, XDG_DATA_HOME, then HOME. A
// variable set to nothing counts as unset. With HOME=/home/me alone the result is
// /home/me/.local/share/reefglimmer/, and without HOME it is below the current directory.
std::string DesktopRunner::resolveDataDir() const {
    if (!replayDataDir_.empty()) {
        return replayDataDir_;
    }
    if (!options_.dataDir.empty()) {
        return withTrailingSlash(options_.dataDir);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return withTrailingSlash(xdg) + "reefglimmer/";
    }
    const char* home = std::getenv("HOME");
    return withTrailingSlash(home && *home ? home : ".") + ".local/share/reefglimmer/";
}

// Parses the whole script before anything is opened, so a mistake on its last line stops the
// program at once rather than in the middle of a run. No script is a success that leaves script_
// empty.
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

// Needs app_, so setUp calls it once the app exists. It must also come before setUpRecording,
// which writes languageCode_ into the recording.
void DesktopRunner::applyLanguage() {
    std::string code = options_.language;
    if (code.empty()) {
        // This is the usual precedence of locale variables: the first that is set and not empty
        // decides, even if it names a language the game does not have.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(variable); value && *value) {
                code = value;
                break;
            }
        }
    }
    const engine::LanguageType language = languageFromCode(code);
    app_->setCurrentLanguage(language);
    languageCode_ = languageCode(language);
}

// Turns a recording into the starting point of this run by overwriting options_ and seed_. It
// therefore has to run before setUp resolves directories, loads settings or opens a renderer, all
// of which read those values.
bool DesktopRunner::setUpReplay() {
    bool ok = false;
    const std::string text = readWholeFile(options_.replayFile, ok);
    // Opening a directory as a stream can succeed on Linux, so a successful read is not enough;
    // the path must also name a regular file.
    if (!ok || !std::filesystem::is_regular_file(options_.replayFile)) {
        engine::log("replay: cannot read %s", options_.replayFile.c_str());
        return false;
    }
    Recording recording;
    std::string problem;
    if (!Recording::parse(text, recording, problem)) {
        engine::log("replay: %s: %s", options_.replayFile.c_str(), problem.c_str());
        return false;
    }
    // Parsing can succeed and still leave a remark in problem. That is logged as a warning and the
    // replay goes on.
    if (!problem.empty()) {
        engine::log("replay: %s: %s", options_.replayFile.c_str(), problem.c_str());
    }
    // The run starts from the recorded data files, in a directory of its own: a replay never touches
    // the player's progress. A --data-dir given must be new or empty, so that it is not overwritten.
    std::string dir;
    if (!options_.dataDir.empty()) {
        std::error_code error;
        // A directory that does not exist yet passes as well and is created below.
        if (std::filesystem::exists(options_.dataDir, error) &&
            !std::filesystem::is_empty(options_.dataDir, error)) {
            engine::log("replay: the data directory %s is not empty; give a new one",
                        options_.dataDir.c_str());
            return false;
        }
        dir = withTrailingSlash(options_.dataDir);
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "reefglimmer-replay-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so pattern holds the real
        // name afterwards.
        if (!mkdtemp(pattern.data())) {
            engine::log("replay: cannot make a scratch data directory");
            return false;
        }
        dir = withTrailingSlash(pattern);
        // Setting this also hands the directory to the destructor for removal, so it is cleaned up
        // even if a later step of the setup fails.
        replayDataDir_ = dir;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->createDirectory(dir)) {
        engine::log("replay: cannot create the data directory %s", dir.c_str());
        return false;
    }
    // One file that cannot be restored ends the replay, because a run from different data would
    // soon part from the recording.
    for (const auto& [name, bytes] : recording.dataFiles) {
        if (!files->writeFileAtomically(dir + name, bytes)) {
            engine::log("replay: cannot restore %s", name.c_str());
            return false;
        }
    }
    options_.dataDir = dir;
    options_.frameWidth = recording.frameWidth;
    options_.frameHeight = recording.frameHeight;
    options_.language = recording.language;
    options_.webBase = recording.webBase;
    // setUp stored the command line's seed here just before, so the recorded seed replaces it.
    seed_ = recording.seed;
    // The game's dates count from the day the recorded run saw, so another day takes the same path.
    if (const std::optional<DeviceCalendar::Day> day = DeviceCalendar::readDate(recording.date)) {
        DeviceCalendar::fix(*day);
        if (recording.date != deviceToday()) {
            engine::log("replay: recorded on %s, replayed on %s: the game is given the recorded day",
                        recording.date.c_str(), deviceToday().c_str());
        }
    } else {
        engine::log("replay: the recording gives no date; the game's date check reads today's (%s)",
                    deviceToday().c_str());
    }
    engine::log("replay: %s: %zu frames, %zu events, %zu checkpoints, made by version %s",
                options_.replayFile.c_str(), recording.frameTimes.size(), recording.events.size(),
                recording.checks.size(), recording.programVersion.c_str());
    // The move empties recording, so it has to come after everything above that reads it, the log
    // line included.
    replayer_ = std::make_unique<Replayer>(std::move(recording));
    return true;
}

// Takes down all that decides how the run starts. It is called before
// applicationDidFinishLaunching, so the data files are captured as they were before the game
// launched. The seed must be set by then, which setUp sees to whenever a recording is asked for.
bool DesktopRunner::setUpRecording(const std::string& dataDir) {
    Recording start;
    start.programVersion = REEF_VERSION;
    start.date = deviceToday();
    // The game reads the day the recording says until the calendar turns, which is recorded too.
    DeviceCalendar::fix(*DeviceCalendar::readDate(start.date));
    recordedDate_ = start.date;
    start.seed = *seed_;
    start.frameWidth = options_.frameWidth;
    start.frameHeight = options_.frameHeight;
    start.language = languageCode_;
    start.webBase = GameSettings::shared().getWebServiceBaseUrl();
    start.dataFiles = captureDataFiles(dataDir);
    recorder_ = Recorder::open(options_.recordFile, start);
    return recorder_ != nullptr;
}

// Does each step after the ones it depends on: script and replay first, then directories,
// settings, renderer, sound, network, the app, the recording, and last the launch of the game.
// False ends the program with code 1, and the destructor undoes what was done so far.
bool DesktopRunner::setUp() {
    if (!loadScript()) {
        return false;
    }
    // Stays empty without --seed. GameApp is given it as it is, unless a replay or a recording
    // fills it in first.
    seed_ = options_.seed;
    if (!options_.replayFile.empty() && !setUpReplay()) {
        return false;
    }
    if (!options_.recordFile.empty() && !seed_) {
        seed_ = static_cast<long>(std::time(nullptr));  // a recording needs the seed it ran with
    }
    const std::string assets = resolveAssetsDir();
    const std::string data = resolveDataDir();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->createDirectory(data)) {
        engine::log("reefglimmer: cannot create the data directory %s", data.c_str());
        return false;
    }
    // File paths must be in place before the settings are loaded and before the app exists.
    // dataDir_ is needed just below too, to find the remembered window size.
    files->setWritablePath(data);
    dataDir_ = data;
    files->setResourceRoot(assets);
    files->setSearchPaths({assets});

    GameSettings& settings = GameSettings::shared();
    settings.load(assets + "settings.json");
    // A base URL from the command line, or from the recording in a replay, takes the place of the
    // one in the settings file. A bad one is refused instead of quietly using the file's.
    if (!options_.webBase.empty() && !settings.setWebServiceBaseUrl(options_.webBase)) {
        engine::log("reefglimmer: the web base %s is not an http(s) URL", options_.webBase.c_str());
        return false;
    }

    engine::Director* director = engine::Director::getInstance();
    if (options_.headless) {
        offscreen_ = engine::Renderer::createOffscreen(options_.frameWidth, options_.frameHeight);
        renderer_ = offscreen_.get();
    } else {
        // Skipped in a replay, whose frame size comes from the recording.
        if (!options_.sizeGiven && !replayer_) {
            // The window opens at the size the player last left it.
            bool ok = false;
            std::string remembered = readWholeFile(windowSizeFile(), ok);
            // rememberWindowSize ends its text with a newline, which the option parser should not
            // be given.
            while (!remembered.empty() && std::isspace(static_cast<unsigned char>(remembered.back()))) {
                remembered.pop_back();
            }
            // The remembered text goes through the parser as if typed after --size, so it must
            // pass the same checks. A missing, empty or malformed file leaves the default size,
            // and no error is shown.
            const char* arguments[] = {"reefglimmer", "--size", remembered.c_str()};
            DesktopOptions sized;
            std::string ignored;
            if (ok && !remembered.empty() && DesktopOptions::parse(3, arguments, sized, ignored)) {
                options_.frameWidth = sized.frameWidth;
                options_.frameHeight = sized.frameHeight;
            }
        }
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
    // On a high-density screen a window can have more pixels than the size it was asked for, so
    // the drawable area is measured. An offscreen frame is exactly the size requested.
    const engine::Size drawable = window_ ? window_->getDrawableSize()
                                          : engine::Size(static_cast<float>(options_.frameWidth),
                                                         static_cast<float>(options_.frameHeight));
    director->setRenderer(renderer_);
    director->setFrameSize(drawable.width, drawable.height);
    if (window_) {
        // Kept in window units, not pixels, because it is what the next window will be opened
        // with.
        windowedSize_ = window_->getWindowSize();
        // Only a window gets a pacer. Headless runs have none and so never wait for real time.
        pacer_ = std::make_unique<FramePacer>(FrameClock::steady(), kFrameSeconds);
        // A window shows a screen once its pictures are in rather than decoding them inside a frame the
        // player sees drop; drawing changes no state, so recordings and replays are unaffected.
        engine::TextureCache::getInstance()->setReadsAhead(true);
        // A screen waits for what it decodes as it is built only where no run must repeat frame for frame.
        director->setHoldsSceneSwitchForPictures(!replayer_ && options_.recordFile.empty());
        DrawingWarmUp::run(*renderer_);
        engine::log("reefglimmer: window %g x %g pixels, renderer %s, vsync %s", drawable.width,
                    drawable.height, renderer_->getDriverName().c_str(), window_->hasVsync() ? "on" : "off");
    }
    overlay_.setVisible(options_.showFrameTimes);

    // A window run that is recorded, replayed, scripted or dumped keeps a record of its sound as
    // well, so that its state dumps list what it played, as headless ones do.
    const bool keepsAudioRecord =
        !options_.recordFile.empty() || replayer_ || !script_.empty() || !options_.dumpStateFile.empty();
    // Headless takes precedence: it selects the silent recording backend even when a script or a
    // dump also wants an audio record.
    engine::AudioEngine::getInstance()->start(options_.headless  ? engine::AudioBackend::Recording
                                              : keepsAudioRecord ? engine::AudioBackend::AudibleRecorded
                                                                 : engine::AudioBackend::Automatic);
    engine::HostCalls::setRecording(true);
    registerDesktopHostMethods(data, settings.getRateUrl(), settings.getContactMail());
    engine::HttpClient* http = engine::HttpClient::getInstance();
    http->setConnectTimeout(settings.getHttpConnectTimeoutSeconds());
    http->setTotalTimeout(settings.getHttpTotalTimeoutSeconds());
    http->setMaxBodyBytes(settings.getHttpMaxBodyBytes());
    http->setCaCertificateFile(settings.getHttpCaCertificateFile());
    // A seeded headless run repeats exactly: its clock is virtual, so answers must land on set frames.
    http->setWaitForAnswers(options_.headless && seed_.has_value());

    app_ = new GameApp(seed_);
    applyLanguage();
    // The hook goes in before the game launches, so requests made during the launch pass through
    // it too. A replay takes the first branch, so no recorder is opened beside a replayer.
    if (replayer_) {
        http->setExchangeHook(replayer_.get());
    } else if (!options_.recordFile.empty()) {
        if (!setUpRecording(data)) {
            return false;
        }
        http->setExchangeHook(recorder_.get());
    }
    return app_->applicationDidFinishLaunching();
}

// The flag makes each change count once: a second call in a row does nothing and records nothing.
// This is why run can call it at the end even if the window is already minimized.
void DesktopRunner::goToBackground() {
    if (!inBackground_) {
        record(RecordedEvent::Kind::Background);
        inBackground_ = true;
        app_->applicationDidEnterBackground();
    }
}

void DesktopRunner::comeToForeground() {
    if (inBackground_) {
        record(RecordedEvent::Kind::Foreground);
        inBackground_ = false;
        app_->applicationWillEnterForeground();
    }
}

// For events that carry no more than a size. Without a recorder it does nothing, so callers need
// not ask, and events passed on by a replay are not written again.
void DesktopRunner::record(RecordedEvent::Kind kind, int width, int height) {
    if (recorder_) {
        RecordedEvent event;
        event.kind = kind;
        // The number of the frame about to run. An event stamped 120 is given back by
        // applyReplayEvents just before frame 120.
        event.frame = frames_;
        event.width = width;
        event.height = height;
        recorder_->recordEvent(event);
    }
}

// Called once before each frame of a recording, and it needs recorder_. When the day turns, the
// game's calendar and the recording move on together, between two frames, so a replay can make the
// change at the same point. On other frames it returns after one comparison.
void DesktopRunner::followDeviceCalendar() {
    const std::string today = deviceToday();
    if (today == recordedDate_) {
        return;
    }
    DeviceCalendar::fix(*DeviceCalendar::readDate(today));
    recordedDate_ = today;
    RecordedEvent event;
    event.kind = RecordedEvent::Kind::Date;
    event.frame = frames_;
    event.date = today;
    recorder_->recordEvent(event);
}

// The single way in for touches from the mouse, the script and a replay, so that all of them are
// recorded alike. The point is in design coordinates, which keeps a recording independent of the
// window's size.
void DesktopRunner::sendTouch(RecordedEvent::Kind kind, int id, const engine::Point& designPoint) {
    if (recorder_) {
        RecordedEvent event;
        event.kind = kind;
        event.frame = frames_;
        event.id = id;
        event.x = designPoint.x;
        event.y = designPoint.y;
        recorder_->recordEvent(event);
    }
    engine::Director::getInstance()->queueTouchAtPoint(touchPhase(kind), id, designPoint);
}

// Expects Back or Menu; any other kind would be queued as the menu key.
void DesktopRunner::sendKey(RecordedEvent::Kind kind) {
    record(kind);
    engine::Director* director = engine::Director::getInstance();
    if (kind == RecordedEvent::Kind::Back) {
        director->queueKeyBack();
    } else {
        director->queueKeyMenu();
    }
}

void DesktopRunner::pressKey(const std::string& key) {
    if (!PlayCursor::knows(key)) {
        return;  // a key the game has no use for is not worth a line of the recording
    }
    if (recorder_) {
        RecordedEvent event;
        event.kind = RecordedEvent::Kind::Key;
        event.frame = frames_;
        event.key = key;
        recorder_->recordEvent(event);
    }
    cursor_.press(key);
}

// Hands over all events recorded for the coming frame, in their order, until takeEvent has no
// more. They go through the same methods as live input, which record nothing here because a replay
// has no recorder.
void DesktopRunner::applyReplayEvents() {
    using Kind = RecordedEvent::Kind;
    while (const RecordedEvent* event = replayer_->takeEvent(frames_)) {
        switch (event->kind) {
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp:
            case Kind::TouchCancel:
                sendTouch(event->kind, event->id, engine::Point(event->x, event->y));
                break;
            case Kind::Back:
            case Kind::Menu:
                sendKey(event->kind);
                break;
            case Kind::Background:
                goToBackground();
                break;
            case Kind::Foreground:
                comeToForeground();
                break;
            case Kind::Close:
                // The run loop tests this before the next frame, as it does when a live window is
                // closed, so both runs end after the same number of frames.
                quitRequested_ = true;
                break;
            case Kind::Resize:
                break;  // the design area the game laid out does not change with the frame
            case Kind::Date:
                DeviceCalendar::fix(*DeviceCalendar::readDate(event->date));  // read when parsed
                break;
            case Kind::Key:
                pressKey(event->key);
                break;
            case Kind::RecordsTaken:
                // As the recorded run's dump did, so that the final dumps list the same sounds and calls.
                StateDump::capture(frames_);
                break;
            // The recorded answer stands in for the network. It is matched by request number, so
            // it finds its request only while this run sends the same requests in the same order.
            // An answer with no request is logged and dropped, and the replay goes on.
            case Kind::HttpAnswer: {
                engine::HttpAnswer answer{event->transferDone, event->status,
                                          std::vector<char>(event->body.begin(), event->body.end()),
                                          event->error};
                if (!engine::HttpClient::getInstance()->answer(static_cast<unsigned long>(event->id),
                                                               std::move(answer))) {
                    engine::log("replay: frame %llu answers request %d, which this run has not sent",
                                static_cast<unsigned long long>(frames_), event->id);
                }
                break;
            }
        }
    }
}

// The checksum is worked out only when someone will use it. A recording stores it under the count
// of finished frames, and a replay compares its own at the same count.
void DesktopRunner::compareOrRecordState() {
    if (!recorder_ && !replayer_) {
        return;
    }
    const std::uint64_t checksum = StateDump::checksum();
    if (recorder_) {
        recorder_->recordCheck(frames_, checksum);
    } else {
        replayer_->check(frames_, checksum);
    }
}

// Valid only once setUp has set dataDir_, which ends in a slash.
std::string DesktopRunner::windowSizeFile() const {
    return dataDir_ + kWindowSizeFile;
}

// A replay is left out because its size came from the recording and not from the player. The test
// for zero covers a window whose size was never learnt. A window of 640 by 960 is stored as
// "640x960".
void DesktopRunner::rememberWindowSize() const {
    if (!window_ || replayer_ || windowedSize_.width <= 0 || windowedSize_.height <= 0) {
        return;
    }
    const std::string text = std::to_string(static_cast<int>(windowedSize_.width)) + "x" +
                             std::to_string(static_cast<int>(windowedSize_.height)) + "\n";
    if (!engine::FileUtils::getInstance()->writeFileAtomically(windowSizeFile(), text)) {
        engine::log("reefglimmer: cannot remember the window size in %s", windowSizeFile().c_str());
    }
}

// Needs a window; pollWindow, which has checked for one, is the caller.
void DesktopRunner::toggleFullScreen() {
    window_->setFullScreen(!window_->isFullScreen());
}

// Belongs after the scene is rendered and before the frame is presented or its pixels are read, or
// the additions would be missing or painted over.
void DesktopRunner::drawOverTheScene() {
    if (cursor_.isShown() || overlay_.isVisible()) {
        cursor_.draw(*renderer_);
        overlay_.draw(*renderer_, renderer_->getOutputSize().height);
        // The screen now shows more than the scene: the next frame cannot be drawn over this one.
        engine::Director::getInstance()->forgetDrawnFrame();
    }
}

// Renders the current scene on demand, so it works in headless runs that draw no frames of their
// own. A visible cursor or overlay is part of the picture.
bool DesktopRunner::takeScreenshot(const std::string& path) {
    engine::Director::getInstance()->renderScene();
    const engine::Size size = renderer_->getOutputSize();
    drawOverTheScene();
    // The pixels are read before present, since what the back buffer holds after that is not
    // guaranteed.
    engine::Image shot(static_cast<int>(size.width), static_cast<int>(size.height), renderer_->readPixels());
    renderer_->present();
    if (shot.isEmpty() || !shot.savePng(path)) {
        engine::log("reefglimmer: cannot write the screenshot %s", path.c_str());
        return false;
    }
    return true;
}

// Runs commands one after another until one needs frames to pass, a wait for HTTP begins, the run
// is to quit or the script ends. The result says whether anything is left to do or wait for; a
// headless scripted run stops when it is false. A tap as the last command still asks for one
// frame, so the game gets to handle it.
bool DesktopRunner::stepScript() {
    while (framesToWait_ == 0 && !waitingForHttp_ && !quitRequested_ && nextCommand_ < script_.size()) {
        const ScriptCommand& command = script_[nextCommand_++];
        const auto& n = command.numbers;
        using Kind = ScriptCommand::Kind;
        switch (command.kind) {
            case Kind::Wait:
                // "wait 2" lets two frames run before the next command, as advanceTimedCommand
                // takes one off after each. A wait of 0 goes straight on to the next command.
                framesToWait_ = static_cast<int>(n[0]);
                break;
            case Kind::Seconds:
                // Rounds up to whole frames: 0.5 seconds gives 30, and 0.51 gives 30.6 and so 31.
                // The small amount taken off keeps a rounding error just above a whole number from
                // adding a frame.
                framesToWait_ = static_cast<int>(std::ceil(n[0] / kFrameSeconds - 1e-6));
                break;
            case Kind::Tap: {
                const engine::Point at(static_cast<float>(n[0]), static_cast<float>(n[1]));
                sendTouch(RecordedEvent::Kind::TouchDown, 0, at);
                sendTouch(RecordedEvent::Kind::TouchUp, 0, at);
                framesToWait_ = 1;
                break;
            }
            case Kind::TapFrame: {
                engine::Point centre;
                // Finds the spot to tap from what is on screen now, so a script need not know
                // coordinates.
                if (!StateDump::findShownCentre(command.argument, static_cast<int>(n[0]), centre)) {
                    engine::log("reefglimmer: script line %d: no visible node number %d shows %s",
                                command.line, static_cast<int>(n[0]), command.argument.c_str());
                    exitCode_ = 1;
                    quitRequested_ = true;
                    // This leaves only the switch; it is quitRequested_ that ends the loop.
                    break;
                }
                sendTouch(RecordedEvent::Kind::TouchDown, 0, centre);
                sendTouch(RecordedEvent::Kind::TouchUp, 0, centre);
                framesToWait_ = 1;
                break;
            }
            case Kind::Drag: {
                sendTouch(RecordedEvent::Kind::TouchDown, 0,
                          engine::Point(static_cast<float>(n[0]), static_cast<float>(n[1])));
                // Points into script_, which is not changed after loadScript, so the pointer stays
                // good until the drag ends.
                drag_ = &command;
                dragFramesDone_ = 0;
                // A drag lasts at least one frame, and the next command waits until it is over.
                framesToWait_ = std::max(1, static_cast<int>(n[4]));
                break;
            }
            case Kind::Back:
                sendKey(RecordedEvent::Kind::Back);
                framesToWait_ = 1;
                break;
            case Kind::Menu:
                sendKey(RecordedEvent::Kind::Menu);
                framesToWait_ = 1;
                break;
            case Kind::Key:
                pressKey(command.argument);
                framesToWait_ = 1;
                break;
            case Kind::Background:
                goToBackground();
                break;
            case Kind::Foreground:
                comeToForeground();
                break;
            case Kind::HttpIdle:
                // With nothing in flight there is no wait at all, and the next command runs in
                // this same call.
                waitingForHttp_ = engine::HttpClient::getInstance()->getInFlightCount() > 0;
                httpWaitStart_ = std::chrono::steady_clock::now();
                break;
            case Kind::Screenshot:
                // A picture or dump that cannot be written makes the exit code 1, but the script
                // carries on.
                if (!takeScreenshot(command.argument)) {
                    exitCode_ = 1;
                }
                break;
            case Kind::Dump:
                // Leaves a mark in the recording, so that a replay calls StateDump::capture before
                // the same frame.
                record(RecordedEvent::Kind::RecordsTaken);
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

// Called once after each frame and before stepScript, so a wait that runs out here lets the next
// command start before the coming frame.
void DesktopRunner::advanceTimedCommand() {
    if (drag_) {
        ++dragFramesDone_;
        const auto& n = drag_->numbers;
        const float frames = std::max(1.0f, static_cast<float>(n[4]));
        // The share of the way covered so far, at most 1. A drag from x 100 to x 300 over 10
        // frames moves to 120 after the first frame, and after the tenth it reaches 300 and lifts
        // the finger.
        const float t = std::min(1.0f, dragFramesDone_ / frames);
        const engine::Point at(static_cast<float>(n[0] + (n[2] - n[0]) * t),
                               static_cast<float>(n[1] + (n[3] - n[1]) * t));
        sendTouch(RecordedEvent::Kind::TouchMove, 0, at);
        if (t >= 1) {
            sendTouch(RecordedEvent::Kind::TouchUp, 0, at);
            drag_ = nullptr;
        }
    }
    if (framesToWait_ > 0) {
        --framesToWait_;
    }
    if (waitingForHttp_) {
        const bool idle = engine::HttpClient::getInstance()->getInFlightCount() == 0;
        // The limit is real time and not frames, because headless frames can pass much faster than
        // a server answers. Giving up is only logged, and the script goes on.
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
    // A replay takes its input from the recording: the player may only close, resize or look.
    const bool live = !replayer_;
    engine::WindowEvent event;
    while (window_->pollEvent(event)) {
        using Type = engine::WindowEvent::Type;
        // Window positions are turned into the design coordinates that sendTouch expects.
        const engine::Point at = director->convertToGL(engine::Point(event.x, event.y));
        switch (event.type) {
            case Type::Quit:
                if (live) {
                    record(RecordedEvent::Kind::Close);
                }
                quitRequested_ = true;
                break;
            case Type::PointerDown:
                cursor_.hide();
                if (live) {
                    // Remembers that the button is held, so that a mouse merely passing over the
                    // window sends no touches and a release without a press is ignored.
                    pointerDown_ = true;
                    sendTouch(RecordedEvent::Kind::TouchDown, 0, at);
                }
                break;
            case Type::PointerMove:
                cursor_.hide();
                if (live && pointerDown_) {
                    sendTouch(RecordedEvent::Kind::TouchMove, 0, at);
                }
                break;
            case Type::PointerUp:
                if (live && pointerDown_) {
                    pointerDown_ = false;
                    sendTouch(RecordedEvent::Kind::TouchUp, 0, at);
                }
                break;
            case Type::BackKey:
                if (live) {
                    sendKey(RecordedEvent::Kind::Back);
                }
                break;
            case Type::MenuKey:
                if (live) {
                    sendKey(RecordedEvent::Kind::Menu);
                }
                break;
            case Type::Key:
                if (live) {
                    pressKey(event.key);
                }
                break;
            case Type::FullScreenKey:
                // Full screen and the statistics overlay change only what is shown, so they work
                // in a replay too and are not recorded.
                toggleFullScreen();
                break;
            case Type::StatsKey:
                overlay_.toggle();
                break;
            case Type::Minimized:
                if (live) {
                    goToBackground();
                }
                break;
            case Type::Restored:
                if (live) {
                    comeToForeground();
                }
                break;
            case Type::Exposed:
                // Other windows may have covered the picture. Forgetting the last frame forces a
                // full redraw, where otherwise only changed areas would be drawn.
                director->forgetDrawnFrame();
                break;
            case Type::Resized:
                director->resizeFrame(static_cast<float>(event.width), static_cast<float>(event.height));
                // The size in full screen is not kept, so the next run opens at the size the
                // window had before.
                if (!window_->isFullScreen()) {
                    windowedSize_ = window_->getWindowSize();
                }
                if (live) {
                    record(RecordedEvent::Kind::Resize, event.width, event.height);
                }
                break;
        }
    }
}

// The tests go from strongest to weakest: a quit or a game that has ended, then the frame limit,
// then what ends each kind of run. A window stays open after its script is finished, until one of
// the first two applies.
bool DesktopRunner::keepRunning(bool scriptBusy) const {
    if (quitRequested_ || engine::Director::getInstance()->hasEnded()) {
        return false;
    }
    if (options_.maxFrames && static_cast<long>(frames_) >= *options_.maxFrames) {
        return false;
    }
    if (replayer_) {
        // The frame limit for a replay can shorten it but not lengthen it: for a recording of 1200
        // frames, 500 stops after 500 and 5000 stops after 1200.
        const std::uint64_t last = options_.untilFrame ? static_cast<std::uint64_t>(*options_.untilFrame)
                                                       : replayer_->getFrameCount();
        return frames_ < std::min<std::uint64_t>(last, replayer_->getFrameCount());
    }
    if (window_) {
        return true;
    }
    // Headless runs end with their script, or after their frame limit, or after ten seconds.
    if (!script_.empty()) {
        return scriptBusy;
    }
    // The limit itself was tested above, so a run that has one and gets here may go on.
    return options_.maxFrames || static_cast<long>(frames_) < kDefaultHeadlessFrames;
}

float DesktopRunner::nextFrameTime() {
    // A window keeps real time on an absolute schedule, even when it replays the recorded times.
    const float real = pacer_ ? static_cast<float>(pacer_->waitForNextFrame()) : kFrameSeconds;
    return replayer_ ? replayer_->getFrameTime(frames_) : real;
}

// Runs the logic first and draws afterwards, so skipping the drawing leaves the game's state as it
// would have been. The time dt is recorded before use, since a replay must pass the same value to
// the same frame.
void DesktopRunner::runFrame(float dt) {
    engine::Director* director = engine::Director::getInstance();
    if (recorder_) {
        recorder_->recordFrameTime(frames_, dt);
    }
    const auto logicStart = std::chrono::steady_clock::now();
    if (frames_ == 0) {
        firstFrameStart_ = logicStart;
    }
    director->mainLoop(dt, false);
    FrameTimeOverlay::Sample sample;
    sample.frameMs = dt * 1000.0;
    // Taken here, before any drawing, so it covers the game logic alone.
    sample.logicMs = millisecondsSince(logicStart);
    FrameLog::Entry entry;
    if ((window_ || options_.drawEveryFrame) && !director->isAnimationStopped()) {
        // Drawn after the frame's logic, so the overlay can go over the scene; drawing changes nothing.
        const auto drawStart = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point presentStart;
        // With the cursor or overlay showing, the whole scene is drawn again, because they lie
        // over parts that did not change themselves.
        if (window_ && !overlay_.isVisible() && !cursor_.isShown()) {
            // A window shows only what changed, and nothing when nothing did.
            entry.drawn = director->renderChangedAreas();
            // Set even if nothing was drawn, so that the time for presenting comes out near zero
            // and not as nonsense.
            presentStart = std::chrono::steady_clock::now();
            if (entry.drawn) {
                renderer_->presentAreas(director->getChangedAreas());
            }
        } else {
            director->renderScene();
            drawOverTheScene();
            presentStart = std::chrono::steady_clock::now();
            renderer_->present();
            entry.drawn = true;
        }
        sample.drawMs = millisecondsSince(drawStart);
        entry.presentMs = millisecondsSince(presentStart);
        // The overlay's figure includes presenting, the log's does not: 5 ms in all with 3 ms of
        // presenting is logged as 2 ms of drawing.
        entry.drawMs = sample.drawMs - entry.presentMs;
    }
    overlay_.addSample(sample);
    if (frameLog_.isOpen()) {
        entry.frame = frames_;
        entry.startMs = std::chrono::duration<double, std::milli>(logicStart - firstFrameStart_).count();
        entry.intervalMs = sample.frameMs;
        entry.logicMs = sample.logicMs;
        // Compares a running count with the one seen at the last logged frame, so it tells whether
        // the scene changed in between, whether or not anything was drawn.
        entry.sceneChanged = director->getSceneChangeCount() != loggedSceneChanges_;
        loggedSceneChanges_ = director->getSceneChangeCount();
        frameLog_.add(entry);
    }
    // From here on frames_ counts this frame as finished, so a check falls after each full group
    // of kCheckEveryFrames frames.
    ++frames_;
    if (frames_ % Recording::kCheckEveryFrames == 0) {
        compareOrRecordState();
    }
}

// Returns 1 for a failed setup or an output that could not be written, 3 for a replay that parted
// from its recording, and otherwise 0 unless something else set exitCode_.
int DesktopRunner::run() {
    if (!setUp()) {
        return 1;
    }
    if (!options_.frameLogFile.empty() && !frameLog_.open(options_.frameLogFile)) {
        return 1;
    }
    // Runs the script up to its first wait before any frame, so its opening commands already count
    // for frame 0. It also gives keepRunning its first answer.
    bool scriptBusy = stepScript();
    const auto firstFrame = std::chrono::steady_clock::now();
    double worstFrameMs = 0;
    while (keepRunning(scriptBusy)) {
        pollWindow();
        if (replayer_) {
            applyReplayEvents();
        } else if (recorder_) {
            followDeviceCalendar();
        }
        // Closing the window or a recorded close takes effect here, before another frame is run.
        if (quitRequested_) {
            break;
        }
        runFrame(nextFrameTime());
        worstFrameMs = std::max(worstFrameMs, overlay_.getLatest().frameMs);
        advanceTimedCommand();
        scriptBusy = stepScript();
    }
    if (window_ && frames_ > 1) {
        const double seconds = millisecondsSince(firstFrame) / 1000;
        engine::log("reefglimmer: %llu frames in %.2f s: %.2f a second, the slowest %.1f ms",
                    static_cast<unsigned long long>(frames_), seconds, frames_ / seconds, worstFrameMs);
    }
    // Skipped when the last frame ended a full group, as runFrame has just checked that state, and
    // also when no frame ran.
    if (frames_ % Recording::kCheckEveryFrames != 0) {
        compareOrRecordState();  // the end state is compared too
    }
    if (recorder_) {
        // Must follow the last check, which belongs in the recording. A recorder that had trouble
        // writing turns the exit code to 1.
        recorder_->finish(frames_);
        if (!recorder_->isHealthy()) {
            exitCode_ = 1;
        }
        engine::log("record: %llu frames written to %s", static_cast<unsigned long long>(frames_),
                    options_.recordFile.c_str());
    }

    // The picture and the dump are made before goToBackground, so they show the game as its last
    // frame left it.
    if (!options_.screenshotFile.empty() && !takeScreenshot(options_.screenshotFile)) {
        exitCode_ = 1;
    }
    if (!options_.dumpStateFile.empty() && !StateDump::write(options_.dumpStateFile, frames_)) {
        exitCode_ = 1;
    }
    if (!frameLog_.close()) {
        exitCode_ = 1;
    }
    rememberWindowSize();
    // Leaving saves like going to the background does: progress, and the board when a game runs.
    goToBackground();
    if (replayer_) {
        // Tested after the save and the output files, so a replay that diverged still leaves its
        // screenshot and dump for comparison. Its code takes the place of exitCode_.
        if (replayer_->getFirstDivergence()) {
            return 3;
        }
        engine::log("replay: %llu frames, the state matched the recording at all %d checkpoints",
                    static_cast<unsigned long long>(frames_), replayer_->getChecksCompared());
    }
    return exitCode_;
}
