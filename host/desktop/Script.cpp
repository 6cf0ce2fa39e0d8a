/*
 * Turns the text of a desktop script into a list of commands, or into one message naming the first
 * line that is wrong. Each line is split into words, its first word is looked up in a table that
 * says what must follow, and the rest is read in that order: an argument word, an optional count,
 * then the fixed numbers. Commands gather in a local list that reaches the caller only once the
 * whole text has passed.
 */
#include "Script.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "PlayCursor.h"

namespace {

struct CommandShape {
    ScriptCommand::Kind kind;
    // An optional count is not included here: tap-frame has 0, and its count still ends up in
    // numbers[0].
    int numberCount;                 // how many numbers follow the name
    const char* argument = nullptr;  // what word follows instead ("a file name"), if one does
    bool takesCount = false;         // an optional whole count of 1 or more may follow the name (default 1)
};

// A new command needs a row here, its Kind in Script.h and, if its numbers have limits, a test in
// badCount.
const std::map<std::string, CommandShape>& commandShapes() {
    static const std::map<std::string, CommandShape> shapes = {
        {"wait", {ScriptCommand::Kind::Wait, 1}},
        {"seconds", {ScriptCommand::Kind::Seconds, 1}},
        {"tap", {ScriptCommand::Kind::Tap, 2}},
        {"tap-frame", {ScriptCommand::Kind::TapFrame, 0, "a frame name", true}},
        {"drag", {ScriptCommand::Kind::Drag, 5}},
        {"back", {ScriptCommand::Kind::Back, 0}},
        {"menu", {ScriptCommand::Kind::Menu, 0}},
        {"key", {ScriptCommand::Kind::Key, 0, "a key name"}},
        {"background", {ScriptCommand::Kind::Background, 0}},
        {"foreground", {ScriptCommand::Kind::Foreground, 0}},
        {"http-idle", {ScriptCommand::Kind::HttpIdle, 0}},
        {"screenshot", {ScriptCommand::Kind::Screenshot, 0, "a file name"}},
        {"dump", {ScriptCommand::Kind::Dump, 0, "a file name"}},
        {"quit", {ScriptCommand::Kind::Quit, 0}},
    };
    return shapes;
}

// The whole word must be a number: "12x" fails because strtod stops at the x, and "nan", "inf" or
// "1e999" fail the finite test. `value` is written even when the result is false.
bool parseNumber(const std::string& word, double& value) {
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return !word.empty() && end && *end == '\0' && std::isfinite(value);
}

// Frame counts must be whole and not negative.
bool isFrameCount(double value) {
    return value >= 0 && std::floor(value) == value;
}

}  // namespace

bool Script::parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error) {
    commands.clear();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    std::vector<ScriptCommand> parsed;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // The cut comes before the split into words, so no argument can contain '#'.
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string name;
        // A blank line was already counted, so later messages still give the right line.
        if (!(words >> name)) {
            continue;
        }
        const auto shape = commandShapes().find(name);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (shape == commandShapes().end()) {
            error = where + "unknown command '" + name + "'";
            return false;
        }
        ScriptCommand command;
        command.kind = shape->second.kind;
        command.line = lineNumber;
        std::string word;
        // An argument is one word ending at white space; there is no quoting, so file names cannot
        // contain spaces.
        if (shape->second.argument) {
            if (!(words >> command.argument)) {
                error = where + name + " needs " + shape->second.argument;
                return false;
            }
            // Key names are checked while parsing, so a misspelt one is reported before any
            // command is handed out.
            if (command.kind == ScriptCommand::Kind::Key && !PlayCursor::knows(command.argument)) {
                error =
                    where + "unknown key '" + command.argument + "' (keys: " + PlayCursor::keyNames() + ")";
                return false;
            }
        }
        if (shape->second.takesCount) {
            double count = 1;
            // "tap-frame a.png 3" stores 3 and "tap-frame a.png" stores 1, while a count of 0 or
            // 2.5 is refused.
            if (words >> word && (!parseNumber(word, count) || count < 1 || !isFrameCount(count))) {
                error = where + name + " takes a whole count of 1 or more, not '" + word + "'";
                return false;
            }
            command.numbers.push_back(count);
        }
        for (int i = 0; i < shape->second.numberCount; ++i) {
            double value = 0;
            if (!(words >> word) || !parseNumber(word, value)) {
                error = where + name + " needs " + std::to_string(shape->second.numberCount) + " number(s)";
                return false;
            }
            command.numbers.push_back(value);
        }
        // Leftover words are an error, so "back 3" is refused instead of losing its 3.
        if (words >> word) {
            error = where + "unexpected '" + word + "' after " + name;
            return false;
        }
        // The kind is tested before the index, since a command such as back has no numbers.
        // Seconds may be a fraction, but "drag 0 0 10 10 2.5" is refused for its frame count.
        const bool badCount =
            (command.kind == ScriptCommand::Kind::Wait && !isFrameCount(command.numbers[0])) ||
            (command.kind == ScriptCommand::Kind::Drag && !isFrameCount(command.numbers[4])) ||
            (command.kind == ScriptCommand::Kind::Seconds && command.numbers[0] < 0);
        if (badCount) {
            error = where + "bad number for " + name;
            return false;
        }
        parsed.push_back(command);
    }
    commands.swap(parsed);
    return true;
}
