/*
 * Turns a page address's query into desktop options by handing each known pair to the desktop
 * command-line parser. The query is split at "&" and "=" before anything is decoded, so an encoded
 * "&" or "=" stays inside its key or value. Pairs are taken from left to right, each parsed on top
 * of the options the earlier ones left.
 */
#include "WebQuery.h"

#include <cctype>
#include <map>
#include <sstream>

namespace {

// The query keys the page understands, by the desktop option each stands for.
const std::map<std::string, std::string> kOptionOfKey = {
    {"lang", "--lang"},
    {"seed", "--seed"},
    {"web", "--web-base"},
    {"size", "--size"},
};

// Gives 0 to 15 for a hex digit in either case, else -1, by which percentDecoded tells an escape
// from a bare "%".
int hexValue(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "%2F" is "/", "+" is a space; a "%" not followed by two hex digits stands as it is.
std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, the code of "/".
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

void readQueryOptions(const std::string& query, DesktopOptions& options, std::string& problems) {
    std::istringstream pairs(!query.empty() && query[0] == '?' ? query.substr(1) : query);
    std::string pair;
    while (std::getline(pairs, pair, '&')) {
        const std::size_t equals = pair.find('=');
        const std::string key = percentDecoded(pair.substr(0, equals));
        const auto option = kOptionOfKey.find(key);
        if (option == kOptionOfKey.end()) {
            continue;
        }
        // A key without "=" still reaches the parser, with an empty value.
        const std::string value = equals == std::string::npos ? "" : percentDecoded(pair.substr(equals + 1));
        const char* arguments[] = {"reefglimmer", option->second.c_str(), value.c_str()};
        // Parsing into a copy keeps a refused value from leaving the options half changed.
        DesktopOptions parsed = options;
        std::string error;
        if (DesktopOptions::parse(3, arguments, parsed, error)) {
            options = parsed;
        } else {
            problems += "?" + key + "=" + value + ": " + error + "\n";
        }
    }
}
