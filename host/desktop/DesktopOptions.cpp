/*
 * Turns the command line into a DesktopOptions and rejects what cannot be run. parse looks each
 * argument up in two tables, one of plain flags and one of options with a value, whose handlers
 * store the value and say whether it is acceptable. It stops at the first mistake with a message
 * in `error`. Once all arguments are read, checkCombination tests the options against each other,
 * so their order on the command line does not matter. The help text is written by hand, apart from
 * the tables, and has to be updated along with them.
 */
#include "DesktopOptions.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Accepts a decimal number that fills the whole text; strtol also allows leading white space and a
// sign, so "-7" passes and "12x" does not. `value` may be overwritten even when the result is
// false.
bool parseLong(const std::string& text, long& value) {
    // Needed because strtol reads an empty text as 0 and stops at its end, which would look like
    // success below.
    if (text.empty()) {
        return false;
    }
    // strtol sets errno on overflow but never clears it, so an old error would otherwise make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Reads "640x960" as 640 and 960, with each side from 64 to 8192. The outputs are written only on
// success, so a bad size leaves the earlier ones in place.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto cross = text.find_first_of("xX");
    long w = 0;
    long h = 0;
    // The test for a missing cross must come first: npos + 1 wraps to 0, and the whole text would
    // be read as the height. "640x960x2" fails because "960x2" is not a number, and "x960" because
    // its width is empty.
    if (cross == std::string::npos || !parseLong(text.substr(0, cross), w) ||
        !parseLong(text.substr(cross + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return false;
    }
    // The range check above makes these narrowing casts lossless.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool DesktopOptions::parse(int argc, const char* const* argv, DesktopOptions& options, std::string& error) {
    using ValueHandler = std::function<bool(const std::string&)>;
    // The handlers hold references to `options` and last only for this call. Many store the value
    // before judging it, so after a false result `options` may be partly filled and should not be
    // used. When an option is repeated, the last value wins.
    const std::map<std::string, ValueHandler> withValue = {
        {"--data-dir",
         [&](const std::string& v) {
             options.dataDir = v;
             return !v.empty();
         }},
        {"--assets",
         [&](const std::string& v) {
             options.assetsDir = v;
             return !v.empty();
         }},
        {"--lang",
         [&](const std::string& v) {
             options.language = v;
             return v == "en" || v == "zh" || v == "jp";
         }},
        {"--size",
         [&](const std::string& v) {
             // Noted separately because the width and height alone cannot show whether a size was
             // asked for, and checkCombination needs to know that.
             options.sizeGiven = true;
             return parseSize(v, options.frameWidth, options.frameHeight);
         }},
        {"--web-base",
         [&](const std::string& v) {
             options.webBase = v;
             return !v.empty();
         }},
        {"--seed",
         [&](const std::string& v) {
             // Read into a local first, so that text that is not a number never reaches the
             // options.
             long seed = 0;
             if (!parseLong(v, seed)) {
                 return false;
             }
             options.seed = seed;
             return true;
         }},
        {"--script",
         [&](const std::string& v) {
             options.scriptFile = v;
             return !v.empty();
         }},
        {"--frames",
         [&](const std::string& v) {
             long frames = 0;
             // Zero is allowed; only negative counts are refused.
             if (!parseLong(v, frames) || frames < 0) {
                 return false;
             }
             options.maxFrames = frames;
             return true;
         }},
        {"--screenshot",
         [&](const std::string& v) {
             options.screenshotFile = v;
             return !v.empty();
         }},
        {"--record",
         [&](const std::string& v) {
             options.recordFile = v;
             return !v.empty();
         }},
        {"--replay",
         [&](const std::string& v) {
             options.replayFile = v;
             return !v.empty();
         }},
        {"--until",
         [&](const std::string& v) {
             long frames = 0;
             if (!parseLong(v, frames) || frames < 0) {
                 return false;
             }
             options.untilFrame = frames;
             return true;
         }},
        {"--frame-log",
         [&](const std::string& v) {
             options.frameLogFile = v;
             return !v.empty();
         }},
        {"--dump-state",
         [&](const std::string& v) {
             options.dumpStateFile = v;
             return !v.empty();
         }},
    };
    // Maps each flag to the member it sets to true; "-h" and "--help" share one.
    const std::map<std::string, bool*> flags = {
        {"--headless", &options.headless},   {"--draw-every-frame", &options.drawEveryFrame},
        {"--help", &options.showHelp},       {"-h", &options.showHelp},
        {"--version", &options.showVersion}, {"--show-fps", &options.showFrameTimes},
    };

    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasInlineValue = false;
        const auto equals = argument.find('=');
        // Splits at the first '=', so "--web-base=a=b" gives the value "a=b". Only arguments that
        // start with "--" are split.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasInlineValue = true;
        }
        // A flag takes no value: "--headless=1" skips this branch, is not found among the options
        // with values either, and ends as an unknown option.
        if (const auto flag = flags.find(argument); flag != flags.end() && !hasInlineValue) {
            *flag->second = true;
            continue;
        }
        const auto handler = withValue.find(argument);
        if (handler == withValue.end()) {
            error = "unknown option " + argument + " (see --help)";
            return false;
        }
        // An inline value counts even when empty, so "--script=" is reported as a bad value, not
        // as a missing one.
        if (!hasInlineValue) {
            if (i + 1 >= argc) {
                error = argument + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, which lets "--seed -5" work. It also
            // means that in "--script --headless" the second word becomes the file name.
            value = argv[++i];
        }
        if (!handler->second(value)) {
            error = "bad value for " + argument + ": '" + value + "'";
            return false;
        }
    }
    return checkCombination(options, error);
}

// Looks only at options already parsed and changes none of them.
bool DesktopOptions::checkCombination(const DesktopOptions& options, std::string& error) {
    if (!options.replayFile.empty()) {
        // A replay's inputs, seed and frame size all come from its recording.
        const char* clash = !options.recordFile.empty()   ? "--record"
                            : !options.scriptFile.empty() ? "--script"
                            : options.seed                ? "--seed"
                            : options.sizeGiven           ? "--size"
                                                          : nullptr;
        // Names just the first clash in the order above: with both --record and --seed given, the
        // message mentions --record.
        if (clash) {
            error =
                std::string("--replay takes its run from the recording; it cannot be combined with ") + clash;
            return false;
        }
    } else if (options.untilFrame) {
        // --until without --replay is an error, while --frames is accepted with or without it.
        error = "--until belongs to --replay (use --frames for a live run)";
        return false;
    }
    return true;
}

// Adjacent literals join into one string, so each line needs its own "\n"; the few without one
// continue on the next literal.
std::string DesktopOptions::usage() {
    return "usage: reefglimmer [options]\n"
           "  --data-dir DIR       writable directory (default: $XDG_DATA_HOME/reefglimmer/)\n"
           "  --assets DIR         asset root (default: the build's or the installed assets)\n"
           "  --lang en|zh|jp      device language (default: from the locale)\n"
           "  --size WxH           frame size in pixels (default 640x960, scaled to fit the display)\n"
           "  --web-base URL       web service base URL\n"
           "  --seed N             seed the random generator with N instead of the time\n"
           "  --headless           no window and no sound device: offscreen renderer, virtual clock\n"
           "  --script FILE        run the commands of FILE (one a line, # comments)\n"
           "  --frames N           stop after N frames\n"
           "  --screenshot FILE    write the last frame as PNG on exit\n"
           "  --dump-state FILE    write the game state as JSON on exit\n"
           "  --draw-every-frame   headless: draw every frame, not only those a screenshot asks for\n"
           "  --record FILE        write the run down: seed, size, frame times, every input and HTTP answer\n"
           "  --replay FILE        play a recording back (headless or in a window), answering HTTP from it;\n"
           "                       exits with 3 when the state parts from the recorded one\n"
           "  --until N            with --replay: stop after N frames (then --dump-state/--screenshot)\n"
           "  --show-fps           show the frame-time overlay from the start (F3 toggles it)\n"
           "  --frame-log FILE     write one CSV line a frame: its time step, logic, drawing and present\n"
           "                       in milliseconds, whether it was drawn and whether a new scene started\n"
           "  --help, --version    this text; the version\n"
           "\n"
           "script commands: wait FRAMES | seconds S | tap X Y | tap-frame NAME [N] | drag X1 Y1 X2 Y2 "
           "FRAMES |\n"
           "  back | menu | key NAME | background | foreground | http-idle | screenshot FILE | dump FILE |\n"
           "  quit (points are design points, origin bottom-left; key NAME presses a key below by its name:\n"
           "  up down left right enter space escape b c u p 1-5, or a gamepad's pad-up pad-down pad-left\n"
           "  pad-right pad-a pad-b pad-y pad-start pad-left-shoulder pad-right-shoulder)\n"
           "keys (gamepad): arrows (d-pad, left stick) move the cursor over the board, the buttons or the\n"
           "  top dialog's buttons (left, right: the help's pages) | Enter or Space (A) tap there: select,\n"
           "  pop, use the armed tool, press |\n"
           "  B (left shoulder) bomb | C (right shoulder) colour change | U (Y) undo | 1-5 the armed colour\n"
           "  tool's colours, left to right | P (Start) pause | Esc or Backspace (B) back | F1 or M menu |\n"
           "  F11 or Alt+Enter full screen | F3 frame times; the cursor shows from the first key press and\n"
           "  hides when the mouse moves\n";
}
