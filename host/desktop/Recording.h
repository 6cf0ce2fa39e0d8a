#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One thing that reached the game between two frames of a recorded run. `frame` is the number of
// the frame it was delivered in: a touch or key queued before frame N runs, a trip to the
// background made before it, or an HTTP answer delivered during it, all carry N.
struct RecordedEvent {
    enum class Kind {
        TouchDown,  // finger `id` at (x, y), design points, origin bottom-left
        TouchMove,
        TouchUp,
        TouchCancel,
        Back,          // the back key
        Menu,          // the menu key
        Background,    // the app went to the background
        Foreground,    // and came back
        Close,         // the window was closed: the run ends before this frame
        Resize,        // the frame became width × height pixels (the game's layout does not change)
        HttpAnswer,    // exchange `id` answered: transferDone, status, body, error, url
        RecordsTaken,  // a state dump took the sound and host-call records here (a script's dump)
        Date,          // the device's calendar turned to `date` (midnight passed) before this frame
        Key,           // key or pad button `key` for the play cursor (see PlayCursor)
    };

    Kind kind = Kind::Back;
    std::uint64_t frame = 0;
    int id = 0;  // touch finger, or HTTP exchange number (from 1)
    float x = 0;
    float y = 0;
    int width = 0;
    int height = 0;
    bool transferDone = false;
    long status = 0;
    std::string body;  // any bytes
    // An answer whose body is that of an earlier answer (exchange number), written as a reference to
    // it instead of again; 0 when the body is written out. Read back, `body` holds the bytes again.
    int sameBodyAs = 0;
    std::string error;
    std::string url;
    std::string date;  // a Date event's new day, as the game writes dates
    std::string key;   // a Key event's key name
};

// Everything that makes a run what it is, as the recording file holds it: where the run started
// (seed, frame size, language, web base, the data directory's files) and, frame by frame, how long
// each frame took, what reached the game and a checksum of the game's state every few seconds.
// The text form is described in docs/formats.md.
struct Recording {
    static constexpr const char* kMagic = "reefglimmer-recording";
    static constexpr int kFormatVersion = 1;
    // A checksum of the state is written after every this many frames (two seconds at 60 a second).
    static constexpr std::uint64_t kCheckEveryFrames = 120;

    std::string programVersion;
    std::string
        date;  // the device's date when the run started, as the game writes dates; the day a replay fixes
    long seed = 0;
    int frameWidth = 640;
    int frameHeight = 960;
    std::string language;  // "en", "zh" or "jp"
    std::string webBase;
    std::map<std::string, std::string> dataFiles;   // data-directory file name → bytes, at the start
    std::vector<float> frameTimes;                  // seconds, one per frame run
    std::vector<RecordedEvent> events;              // in the order they happened
    std::map<std::uint64_t, std::uint64_t> checks;  // frames run → state checksum at that point

    // Reads the text form; false with "line N: reason" in `error` at the first line that is not one
    // (a damaged, truncated or foreign file). A recording cut short (no "end" line, a crash) is read
    // up to its last whole line and noted in `error` though the result is true.
    static bool parse(const std::string& text, Recording& recording, std::string& error);

    // The header lines (magic, version, date, seed, size, lang, web-base, files), each ending in "\n".
    std::string headerText() const;
    // One event as its line (without the line feed).
    static std::string eventLine(const RecordedEvent& event);
    // `count` frames from `firstFrame` on, each of `seconds`, as one line.
    static std::string frameTimeLine(std::uint64_t firstFrame, float seconds, std::uint64_t count);
    static std::string checkLine(std::uint64_t frame, std::uint64_t checksum);
    static std::string endLine(std::uint64_t frames);
};
