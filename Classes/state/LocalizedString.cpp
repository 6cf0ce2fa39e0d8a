#include "state/LocalizedString.h"

#include <map>
#include <set>

#include "board/IntegerFormat.h"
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

// The game's own texts of the keys that carry placeholders, in English, Chinese and Japanese: what
// a text of the language file that does not fit its call gives way to.
struct BuiltInText {
    const char* key;
    const char* english;
    const char* chinese;
    const char* japanese;
};
const BuiltInText kBuiltInTexts[] = {
    {"Stage", "Stage %d", "第 %d 关", "ステージ %d"},
    {"Target", "Target %d", "目标 %d", "目標 %d"},
    {"Bonus", "Bonus %d", "奖励 %d", "ボーナス %d"},
    {"Remain", "%d blocks left", "剩余 %d 块", "残り %d 個"},
    {"Blocks", "%d blocks: %d points (5 × %d)", "%d 块：%d 分（5 × %d）", "%d 個：%d 点（5 × %d）"},
    {"NoCoin", "You need %d coins,\nbut you have only %d.", "需要 %d 金币，\n你只有 %d 金币。",
     "%d コイン必要ですが、\n%d コインしかありません。"},
    {"UsePoint", "Use this tool\nfor %d coins?", "花费 %d 金币\n使用这个道具吗？",
     "%d コインで\nこの道具を使いますか？"},
};

const char* builtInText(const std::string& key) {
    for (const BuiltInText& text : kBuiltInTexts) {
        if (key == text.key) {
            switch (VariableCell::sharedBank()->getCurrentLanguage()) {
                case VariableCell::kLanguageChinese:
                    return text.chinese;
                case VariableCell::kLanguageJapanese:
                    return text.japanese;
                default:
                    return text.english;
            }
        }
    }
    return nullptr;
}

// Keys whose language text was refused as a format, each reported once.
std::set<std::string>& reportedFormats() {
    static std::set<std::string> keys;
    return keys;
}

// Shown as it stands in the log: a language file may hold anything.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 48)) {
        shown += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    return text.size() > 48 ? shown + "..." : shown;
}

}  // namespace

namespace localized {

bool hasIntPlaceholders(const std::string& text, std::size_t count) {
    std::size_t found = 0;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        const char conversion = at + 1 < text.size() ? text[at + 1] : '\0';
        if (conversion != '%' && conversion != 'd' && conversion != 'i') {
            return false;  // flags, widths, positions, other kinds or a lone '%' at the end
        }
        found += conversion != '%';
        at += 2;
    }
    return found == count;
}

std::string formatInts(const char* key, std::initializer_list<int> values) {
    std::string pattern = LocalizedString(key, "");
    if (!hasIntPlaceholders(pattern, values.size())) {
        if (reportedFormats().insert(key).second) {
            engine::log(
                "language text \"%s\" (\"%s\") does not hold %zu number placeholder(s); the game's own "
                "text is shown",
                key, printable(pattern).c_str(), values.size());
        }
        const char* builtIn = builtInText(key);
        pattern = builtIn ? builtIn : "";
    }
    return IntegerFormat::format(pattern.c_str(), values);
}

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
    reportedFormats().clear();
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
