/*
 * Turns the command line into a LabOptions. The constructor sets the default bots and policies
 * through the same readers that check typed ones; parse() then walks the arguments as pairs of
 * option and value and overwrites the fields named. The small readers check form and range, and
 * the first bad value ends the parse with a message, which can leave the options partly changed.
 * What depends on two options at once is checked after the walk, when their order no longer
 * matters.
 */
#include "LabOptions.h"

#include <cerrno>
#include <cstdlib>

namespace balance {

namespace {

// These limits are also what lets parse() cast the numbers it reads from long to int without loss.
constexpr long kMostLevels = 10000;
constexpr long kMostBoards = 1000000;
constexpr long kWidestBeam = 100000;
constexpr long kMostThreads = 1024;

// Takes the text only if all of it is a number within `low` to `high`, both included; `value` is
// left alone otherwise. "12x" fails at the x, while "+5" passes, as strtol reads a sign.
bool readNumber(const std::string& text, long low, long high, long& value) {
    // Without this, strtol would read an empty text as 0, which passes wherever 0 is allowed.
    if (text.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it, so an old error would spoil a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < low || number > high) {
        return false;
    }
    value = number;
    return true;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. A
// stray comma thus reaches the reader of the parts instead of vanishing.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // The test is <= so that a comma at the very end still yields its empty last part; after the
    // final part `start` is past the size and the loop ends.
    while (start <= text.size()) {
        const std::string::size_type comma = text.find(',', start);
        const std::string::size_type end = comma == std::string::npos ? text.size() : comma;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A single number is the last level, so "12" means 1 to 12, and level 7 alone is "7-7". "8-5" and
// "-5" are refused, and the options are written only once both ends are good.
bool readLevels(const std::string& text, LabOptions& options) {
    long first = 1;
    long last = 0;
    const std::string::size_type dash = text.find('-');
    if (dash == std::string::npos) {
        if (!readNumber(text, 1, kMostLevels, last)) {
            return false;
        }
    } else if (!readNumber(text.substr(0, dash), 1, kMostLevels, first) ||
               !readNumber(text.substr(dash + 1), 1, kMostLevels, last) || last < first) {
        return false;
    }
    options.firstLevel = static_cast<int>(first);
    options.lastLevel = static_cast<int>(last);
    return true;
}

// "beam:100@50" becomes name "beam", width 100 and boards 50, with `text` kept whole. Width and
// boards stay 0 when not given. On false the spec may be half filled.
bool readBot(const std::string& text, BotSpec& spec) {
    spec = BotSpec{text, text, 0, 0};
    const std::string::size_type at = text.find('@');
    long number = 0;
    // The board count is cut off first, so that the name and width are all that is left for the
    // colon to split.
    if (at != std::string::npos) {
        if (!readNumber(text.substr(at + 1), 1, kMostBoards, number)) {
            return false;
        }
        spec.boards = static_cast<int>(number);
        spec.name = text.substr(0, at);
    }
    const std::string::size_type colon = spec.name.find(':');
    if (colon != std::string::npos) {
        // Only a beam takes a width: "thumb:3" is refused, and so is "beam:" with nothing after
        // the colon.
        if (spec.name.substr(0, colon) != "beam" ||
            !readNumber(spec.name.substr(colon + 1), 1, kWidestBeam, number)) {
            return false;
        }
        spec.width = static_cast<int>(number);
        spec.name = "beam";
    }
    return spec.name == "greedy" || spec.name == "thumb" || spec.name == "ahead" || spec.name == "beam";
}

// Whole percentages from 1 to 100, so "90" gives 0.9 and "0" is refused.
bool readShare(const std::string& text, double& share) {
    long percent = 0;
    if (!readNumber(text, 1, 100, percent)) {
        return false;
    }
    share = static_cast<double>(percent) / 100.0;
    return true;
}

}  // namespace

// The answers of the readers are not looked at here, so a new default must be one they accept. The
// defaults are also written out in usage(), which has to change with them.
LabOptions::LabOptions() {
    for (const char* bot : {"greedy", "thumb", "beam"}) {
        BotSpec spec;
        readBot(bot, spec);
        bots.push_back(spec);
    }
    for (const char* policy :
         {"none", "replay:1000", "tools:1000", "tools:1000+skip:1000", "skip:1000+spins"}) {
        EconomyPolicy read;
        EconomyPolicy::parse(policy, read);
        policies.push_back(read);
    }
}

// Works on the options as they come in, so what is not named keeps its value. When an option is
// given twice, the second value replaces the first.
bool LabOptions::parse(const std::vector<std::string>& arguments, LabOptions& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Stands before the test for a value, because help takes none. The walk goes on after it,
        // so a later bad argument still makes the parse fail.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        // Reached by the last argument when nothing follows it; one without leading dashes is
        // reported as an unknown argument.
        if (i + 1 >= arguments.size()) {
            error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument " + option;
            return false;
        }
        // Moves past the value too; whatever comes next is taken as the value, even if it starts
        // with dashes.
        const std::string& value = arguments[++i];
        long number = 0;
        bool good = true;
        if (option == "--levels") {
            good = readLevels(value, options);
        } else if (option == "--boards") {
            good = readNumber(value, 1, kMostBoards, number);
            // After a bad number this stores 0, which is of no account since the parse then
            // returns false.
            options.boards = static_cast<int>(number);
        } else if (option == "--bots") {
            // Cleared first, so a given list replaces the defaults instead of adding to them; the
            // other lists do the same.
            options.bots.clear();
            for (const std::string& text : splitAtCommas(value)) {
                BotSpec spec;
                // Once one bot is bad, `good` stays false and the rest are not read.
                good = good && readBot(text, spec);
                options.bots.push_back(spec);
            }
        } else if (option == "--beam-width") {
            good = readNumber(value, 1, kWidestBeam, number);
            options.beamWidth = static_cast<int>(number);
        } else if (option == "--seed") {
            good = readNumber(value, 0, 0xFFFFFFFFL, number);
            options.seed = number;
        } else if (option == "--threads") {
            good = readNumber(value, 0, kMostThreads, number);
            options.threads = static_cast<int>(number);
        } else if (option == "--report") {
            good = !value.empty();
            options.reportDir = value;
        } else if (option == "--histograms") {
            options.histogramLevels.clear();
            for (const std::string& level : splitAtCommas(value)) {
                good = good && readNumber(level, 1, kMostLevels, number);
                options.histogramLevels.push_back(static_cast<int>(number));
            }
        } else if (option == "--notes") {
            good = !value.empty();
            options.notesFile = value;
        } else if (option == "--targets") {
            good = !value.empty();
            options.targetsFile = value;
        } else if (option == "--pass-rates") {
            options.passRates.clear();
            for (const std::string& rate : splitAtCommas(value)) {
                double share = 0;
                good = good && readShare(rate, share);
                options.passRates.push_back(share);
            }
        } else if (option == "--suggest") {
            // "beam:100@50=60" is split at its last equals sign into the bot "beam:100@50" and the
            // rate 0.6.
            const std::string::size_type equals = value.rfind('=');
            BotSpec spec;
            good = equals != std::string::npos && readBot(value.substr(0, equals), spec) &&
                   readShare(value.substr(equals + 1), options.suggestRate);
            options.suggestBot = good ? value.substr(0, equals) : "";
        } else if (option == "--levels-per-day") {
            good = readNumber(value, 1, kMostLevels, number);
            options.levelsPerDay = static_cast<int>(number);
        } else if (option == "--days-missed") {
            // Stops at 99, so the share stays below 1; "25" gives 0.25.
            good = readNumber(value, 0, 99, number);
            options.missedDays = static_cast<double>(number) / 100.0;
        } else if (option == "--praise-shown") {
            // Not read by readShare(), because 0 is a valid answer here.
            good = readNumber(value, 0, 100, number);
            options.praiseShown = static_cast<double>(number) / 100.0;
        } else if (option == "--policies") {
            options.policies.clear();
            for (const std::string& text : splitAtCommas(value)) {
                EconomyPolicy policy;
                good = good && EconomyPolicy::parse(text, policy);
                options.policies.push_back(policy);
            }
        } else {
            error = "unknown option " + option;
            return false;
        }
        if (!good) {
            error = "bad value for " + option + ": \"" + value + "\"";
            return false;
        }
    }
    // Waits for the end because --bots may come after --suggest. The texts must match exactly:
    // "beam:100" does not find "beam:100@50".
    if (!options.suggestBot.empty()) {
        bool known = false;
        for (const BotSpec& bot : options.bots) {
            known = known || bot.text == options.suggestBot;
        }
        if (!known) {
            error = "--suggest names " + options.suggestBot + ", which is not among --bots";
            return false;
        }
    }
    return true;
}

// The defaults in this text are typed by hand and must follow those in the constructor and in the
// struct's fields.
std::string LabOptions::usage() {
    return "usage: balance [options]\n"
           "Plays boards of the game's levels with bots and prints, level by level, the target increment\n"
           "and each bot's mean and spread of level score, pass rate from the previous target and the\n"
           "share of games still alive with the score carried over.\n"
           "  --levels N | A-B     levels to play (default 1-20)\n"
           "  --boards N           boards a level, the same for every bot (default 100)\n"
           "  --bots LIST          comma-separated of greedy, thumb, ahead (one move of look-ahead),\n"
           "                       beam, beam:W (a beam keeping W boards a move), each with @N for\n"
           "                       its own boards a level (default greedy,thumb,beam), e.g.\n"
           "                       greedy@1000,thumb@1000,beam:3,beam:100@50\n"
           "  --beam-width W       width of a plain \"beam\" (default 100)\n"
           "  --seed S             seed of the boards, 0 to 4294967295 (default 1)\n"
           "  --threads T          threads to play on, 0 for every core (default 0)\n"
           "  --report DIR         also write DIR/balance.md and its PNG plots\n"
           "  --histograms LIST    levels whose score distributions are plotted (default 1,5,10,20)\n"
           "  --notes FILE         Markdown put into the report after its headline (a reading of the run)\n"
           "  --targets FILE       also try a proposed target curve: lines \"LEVEL TARGET\", straight\n"
           "                       between the given levels, on with the last step after them\n"
           "  --pass-rates LIST    percentages whose increments are tabled per bot and level (default "
           "90,50)\n"
           "  --suggest BOT=P      a target curve that P percent of BOT's boards pass level by level (BOT as "
           "in --bots)\n"
           "  --levels-per-day N   levels (replays count) a simulated player plays a day (default 5)\n"
           "  --days-missed P      percentage of days a simulated player stays away, which starts the\n"
           "                       daily bonus's run of days again (default 0)\n"
           "  --praise-shown P     percentage of praises a simulated player lets show and is paid for;\n"
           "                       the others are cut short by a quicker tap (default 100)\n"
           "  --policies LIST      coin policies to simulate: none, or rules joined by +: replay:X or\n"
           "                       skip:X, tools:X, and spins after another rule (default\n"
           "                       none,replay:1000,tools:1000,tools:1000+skip:1000,skip:1000+spins)\n"
           "  --help               this text\n";
}

}  // namespace balance
