#pragma once

#include <optional>
#include <string>

// What the desktop program was asked to do, from its command line.
struct DesktopOptions {
    std::string dataDir;    // writable directory; empty: $XDG_DATA_HOME/reefglimmer/
    std::string assetsDir;  // asset root; empty: the build's assets, then the installed ones
    std::string language;   // "en", "zh" or "jp"; empty: from the locale
    int frameWidth = 640;   // frame size in pixels
    int frameHeight = 960;
    bool sizeGiven = false;          // --size was on the command line (else a window opens at its last size)
    std::string webBase;             // web service base URL; empty: the settings file's
    std::optional<long> seed;        // random seed; none: the time
    bool headless = false;           // offscreen renderer, recording audio, virtual clock
    std::string scriptFile;          // commands to run; empty: none
    std::optional<long> maxFrames;   // stop after this many frames
    std::string screenshotFile;      // PNG of the last frame, written on exit
    std::string dumpStateFile;       // state dump, written on exit
    bool drawEveryFrame = false;     // headless: draw every frame, not only those asked for
    std::string recordFile;          // write the run down here; empty: no recording
    std::string replayFile;          // play this recording back; empty: play live
    std::optional<long> untilFrame;  // a replay stops after this many frames
    bool showFrameTimes = false;     // the frame-time overlay shows from the start
    std::string frameLogFile;        // one line of timings a frame written here; empty: none
    bool showHelp = false;
    bool showVersion = false;

    // Reads argv into `options`; false with a one-line reason in `error` for an unknown option or a
    // bad value.
    static bool parse(int argc, const char* const* argv, DesktopOptions& options, std::string& error);
    // Refuses options that cannot go together (a replay with a script, say); false with the reason.
    static bool checkCombination(const DesktopOptions& options, std::string& error);
    // The usage text that --help prints.
    static std::string usage();
};
