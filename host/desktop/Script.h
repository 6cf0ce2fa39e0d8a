#pragma once

#include <string>
#include <vector>

// One line of a desktop script, parsed. Points are design points, origin bottom-left.
struct ScriptCommand {
    enum class Kind {
        Wait,        // numbers[0] frames
        Seconds,     // numbers[0] seconds of frames
        Tap,         // at (numbers[0], numbers[1])
        TapFrame,    // the centre of the numbers[0]-th (from 1) visible node showing the frame or image
                     // `argument`
        Drag,        // from (0, 1) to (2, 3) over numbers[4] frames
        Back,        // the back key
        Menu,        // the menu key
        Background,  // the app goes to the background
        Foreground,  // and returns
        HttpIdle,    // wait until no HTTP request is in flight
        Screenshot,  // argument: PNG file
        Dump,        // argument: JSON file
        Key,         // argument: a key or pad button name for the play cursor
        Quit,
    };

    Kind kind = Kind::Quit;
    std::vector<double> numbers;
    std::string argument;
    int line = 0;  // 1-based line in the script file, for messages
};

// A whole script: the commands of a file in order, blank lines and '#' comments skipped.
class Script {
public:
    // Parses `text`; false with "line N: reason" in `error` at the first unknown command or bad
    // number, in which case `commands` is left empty.
    static bool parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
};
