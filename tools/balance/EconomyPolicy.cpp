#include "EconomyPolicy.h"

#include <cerrno>
#include <cstdlib>

namespace balance {

bool EconomyPolicy::parse(const std::string& text, EconomyPolicy& policy) {
    EconomyPolicy read;
    read.text = text;
    std::string rule = text;
    const std::string spins = "+spins";
    if (rule.size() > spins.size() && rule.compare(rule.size() - spins.size(), spins.size(), spins) == 0) {
        read.paidSpins = true;
        rule.erase(rule.size() - spins.size());
    }
    if (rule != "none") {
        const std::string::size_type colon = rule.find(':');
        const std::string kind = rule.substr(0, colon);
        if (colon == std::string::npos || (kind != "replay" && kind != "skip")) {
            return false;
        }
        const std::string number = rule.substr(colon + 1);
        char* end = nullptr;
        errno = 0;
        const long long shortBy = std::strtoll(number.c_str(), &end, 10);
        if (number.empty() || errno != 0 || *end != '\0' || shortBy < 0 || shortBy > 1000000000LL) {
            return false;
        }
        read.replayShortBy = shortBy;
        read.skip = kind == "skip";
    }
    policy = read;
    return true;
}

std::string EconomyPolicy::describe() const {
    std::string words;
    if (replayShortBy > 0) {
        words = "replays a lost level (up to " + std::to_string(mostReplays) +
                " times) when short by less than " + std::to_string(replayShortBy);
    } else {
        words = "buys no replay";
    }
    words += skip ? ", otherwise skips it when it can pay" : ", never skips";
    words += paidSpins ? ", takes every paid spin worth more than it costs" : ", takes the free spin only";
    return words;
}

}  // namespace balance
