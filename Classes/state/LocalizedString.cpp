#include "state/LocalizedString.h"

#include <map>
#include <set>

#include "board/VariableCell.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

// Key to value; the first value of a key in the file wins.
std::map<std::string, std::string>& cache() {
    static std::map<std::string, std::string> entries;
    return entries;
}

// Texts handed out that are not cached values (keys without an entry, the value of a later duplicate),
// kept so that every returned pointer stays valid for the rest of the process.
const char* intern(const std::string& text) {
    static std::set<std::string> texts;
    return texts.insert(text).first->c_str();
}

void trimSpacesAndTabs(std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void trimLeading(std::string& text, char c) {
    const std::size_t first = text.find_first_not_of(c);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void trimTrailing(std::string& text, char c) {
    const std::size_t last = text.find_last_not_of(c);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void replaceEscapedLineFeeds(std::string& text) {
    std::size_t at = 0;
    while ((at = text.find("\\n", at)) != std::string::npos) {
        text.replace(at, 2, "\n");
        ++at;
    }
}

}  // namespace

namespace localized {

const char* fileNameForLanguage(int language) {
    switch (language) {
        case VariableCell::kLanguageChinese:
            return "Localized_zh";
        case VariableCell::kLanguageJapanese:
            return "Localized_jp";
        default:
            return "Localized_en";
    }
}

bool parseEntryLine(const std::string& line, std::string& key, std::string& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || line.find("/*") != std::string::npos ||
        line.find("//") != std::string::npos || line.find("*/") != std::string::npos) {
        return false;
    }
    // The character before "=" is the space of the usual form `"key" = "value";` and is dropped.
    key = equals == 0 ? std::string() : line.substr(0, equals - 1);
    trimSpacesAndTabs(key);
    trimLeading(key, '"');
    trimTrailing(key, '"');

    value = line.substr(equals + 1);
    trimSpacesAndTabs(value);
    trimLeading(value, '"');
    trimTrailing(value, ';');
    trimTrailing(value, '"');
    replaceEscapedLineFeeds(value);
    return true;
}

void clearCache() {
    cache().clear();
}

}  // namespace localized

const char* LocalizedString(const char* key, const char* /*comment*/) {
    std::map<std::string, std::string>& entries = cache();
    if (!entries.empty()) {
        const auto found = entries.find(key);
        return found == entries.end() ? intern(key) : found->second.c_str();
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const char* fileName = localized::fileNameForLanguage(VariableCell::sharedBank()->getCurrentLanguage());
    // Without its file every lookup comes back here; say so once, not on every text of every frame.
    static bool reportedMissing = false;
    if (!files->isFileExist(fileName)) {
        if (!reportedMissing) {
            engine::log("language file %s not found; texts show their keys", fileName);
            reportedMissing = true;
        }
        return intern(key);
    }
    bool ok = false;
    const std::string text = files->getStringFromFile(files->fullPathForFilename(fileName), &ok);
    if (!ok) {
        return intern(key);
    }
    std::string found;
    bool hasFound = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string entryKey;
        std::string entryValue;
        if (localized::parseEntryLine(text.substr(start, end - start), entryKey, entryValue)) {
            if (entryKey == key) {
                found = entryValue;
                hasFound = true;
            }
            entries.emplace(std::move(entryKey), std::move(entryValue));
        }
        start = end + 1;
    }
    return hasFound && !found.empty() ? intern(found) : intern(key);
}

std::string localized::fontFile(const char* fontKey) {
    return VariableCell::sharedBank()->getFntFile(LocalizedString(fontKey, ""));
}
