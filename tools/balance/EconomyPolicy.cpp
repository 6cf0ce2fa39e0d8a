/*
 * Reads a policy string into purchase rules and puts such rules into words. Parsing splits the
 * text at plus signs and checks the rules from left to right on a local copy, which reaches the
 * caller only when all of them pass. The description is built from the fields, not from the text.
 */
#include "EconomyPolicy.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace balance {

namespace {

// The X of "kind:X": a shortfall from 0 to a billion.
bool readShortfall(const std::string& number, long long& shortBy) {
    char* end = nullptr;
    errno = 0;
    shortBy = std::strtoll(number.c_str(), &end, 10);
    // strtoll reports overflow only through errno, hence the reset above. Testing *end refuses
    // "12x", and an empty number would otherwise pass as 0.
    return !number.empty() && errno == 0 && *end == '\0' && shortBy >= 0 && shortBy <= 1000000000LL;
}

// Returns at least one part, so rules[0] exists even for empty text. "a++b" yields an empty middle
// part, which parse refuses.
std::vector<std::string> splitAtPlus(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (std::string::size_type plus = text.find('+'); plus != std::string::npos;
         plus = text.find('+', from)) {
        parts.push_back(text.substr(from, plus - from));
        from = plus + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

}  // namespace

bool EconomyPolicy::parse(const std::string& text, EconomyPolicy& policy) {
    EconomyPolicy read;
    read.text = text;
    const std::vector<std::string> rules = splitAtPlus(text);
    bool replays = false;
    bool tools = false;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const std::string& rule = rules[i];
        if (rule == "none" && i == 0) {
            continue;
        }
        if (rule == "spins" && i > 0 && !read.paidSpins) {
            read.paidSpins = true;
            continue;
        }
        const std::string::size_type colon = rule.find(':');
        const std::string kind = rule.substr(0, colon);
        long long shortBy = 0;
        // The colon test must come first, because npos + 1 wraps to 0.
        if (colon == std::string::npos || !readShortfall(rule.substr(colon + 1), shortBy) ||
            (rules[0] == "none" && rules.size() > 1 && kind != "spins")) {
            return false;
        }
        // Replay and skip share one flag, so only one may appear. Flags are needed because a
        // shortfall of 0 is valid.
        if ((kind == "replay" || kind == "skip") && !replays) {
            replays = true;
            read.replayShortBy = shortBy;
            read.skip = kind == "skip";
        } else if (kind == "tools" && !tools) {
            tools = true;
            read.toolsShortBy = shortBy;
        } else {
            return false;
        }
    }
    policy = read;
    return true;
}

std::string EconomyPolicy::describe() const {
    std::string words;
    if (toolsShortBy > 0) {
        words = "uses tools when a level is about to end short by less than " + std::to_string(toolsShortBy) +
                ", then ";
    }
    if (replayShortBy > 0) {
        words += "replays a lost level (up to " + std::to_string(mostReplays) +
                 " times) when short by less than " + std::to_string(replayShortBy);
    } else {
        words += "buys no replay";
    }
    words += skip ? ", otherwise skips it when it can pay" : ", never skips";
    words += paidSpins ? ", takes every paid spin worth more than it costs" : ", takes the free spin only";
    return words;
}

}  // namespace balance
