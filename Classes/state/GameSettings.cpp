/*
 * Holds the configurable values of the game and fills them in layers, where a later layer wins.
 * The constructor sets the built-in defaults; load() then applies the JSON file and after it the
 * environment. Both go through the same setters for the URL and the keys, which check a value
 * before storing it, so a refused one leaves the earlier layer's value in place. load() does not
 * reset first: values from an earlier load stay unless they are replaced or resetToDefaults() is
 * called.
 */
#include "state/GameSettings.h"

#include <cjson/cJSON.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

const char* const kSettingsFileName = "settings.json";
const char* const kDefaultWebServiceBaseUrl = "http://localhost:8080";
const char* const kDefaultFileCipherKey = "R33fGl1mmerK3y16";
const int kDefaultValueMask = 1548982357;
const char* const kDefaultTextureArchiveKey = "5a1e7c3b9d2f4e6a8b0c1d2e3f405162";
const char* const kDefaultRateUrl = "https://play.google.com/store/apps/details?id=com.lumora.reefglimmer";
const int kDefaultConnectTimeoutSeconds = 10;
const int kDefaultTotalTimeoutSeconds = 20;
const long kDefaultMaxBodyBytes = 8388608;

using JsonPointer = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Also refuses a zero byte, but accepts an empty text, so the caller checks the length. The loop
// variable is unsigned because a plain char may be negative above 0x7f.
bool isAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c == 0 || c > 0x7f) {
            return false;
        }
    }
    return true;
}

// A JSON number that is a whole value within [low, high].
bool wholeNumberIn(const cJSON* item, double low, double high, double& value) {
    // cJSON_IsNumber is also false for null, so callers can pass the lookup of a missing key
    // directly.
    if (!cJSON_IsNumber(item)) {
        return false;
    }
    // Assigned before the checks, so `value` may hold a refused number; use it only after a true
    // result. 3.0 passes, 2.5 does not.
    value = item->valuedouble;
    return std::isfinite(value) && value == std::floor(value) && value >= low && value <= high;
}

// Reads a whole number from an environment text as strtoll does with base 0: decimal, 0x… hexadecimal,
// and (note) octal after a leading 0. Nothing else may follow it.
bool parseWholeNumber(const char* text, long long low, long long high, long long& value) {
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 0);
    // "0x10" gives 16 and "010" gives 8; "12a" fails on the character left over, and an empty text
    // because `end` has not moved.
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

GameSettings& GameSettings::shared() {
    static GameSettings settings;
    return settings;
}

GameSettings::GameSettings() {
    resetToDefaults();
}

void GameSettings::resetToDefaults() {
    webServiceBaseUrl_ = kDefaultWebServiceBaseUrl;
    fileCipherKey_ = kDefaultFileCipherKey;
    valueMask_ = kDefaultValueMask;
    // Goes through the setter because the default is hexadecimal text, while the field holds four
    // words.
    setTextureArchiveKey(kDefaultTextureArchiveKey);
    // Replaces the whole map, so names that a settings file added are gone as well.
    adIds_ = {
        {"adsMogoBanner", "desktop-mogo-banner"},   {"adsMogoInterstitial", "desktop-mogo-interstitial"},
        {"admobBannerA", "desktop-admob-banner-a"}, {"admobInterstitialA", "desktop-admob-interstitial-a"},
        {"admobBannerB", "desktop-admob-banner-b"}, {"admobInterstitialB", "desktop-admob-interstitial-b"}};
    rateUrl_ = kDefaultRateUrl;
    contactMail_.clear();
    httpConnectTimeoutSeconds_ = kDefaultConnectTimeoutSeconds;
    httpTotalTimeoutSeconds_ = kDefaultTotalTimeoutSeconds;
    httpMaxBodyBytes_ = kDefaultMaxBodyBytes;
    httpCaCertificateFile_.clear();
}

void GameSettings::load(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string name = path.empty() ? kSettingsFileName : path;
    // If the search finds nothing, the name is kept as given, so the log line below can show it.
    const std::string fullPath = files->isFileExist(name) ? files->fullPathForFilename(name) : name;
    // Stays false when there is no file, so a missing and an unreadable file end in the same log
    // line.
    bool ok = false;
    const std::string text =
        files->isFileExist(fullPath) ? files->getStringFromFile(fullPath, &ok) : std::string();
    if (ok) {
        applyJson(text, fullPath);
    } else {
        engine::log("settings file %s not read; built-in settings are used", fullPath.c_str());
    }
    // Comes last so that the environment overrides the file, and outside the branch so that it
    // counts without one.
    applyEnvironment();
}

bool GameSettings::applyJson(const std::string& json, const std::string& origin) {
    // The tree is freed on every return. The items and texts below point into it, so what is kept
    // must be copied into the fields.
    JsonPointer root(cJSON_ParseWithLength(json.data(), json.size()), cJSON_Delete);
    if (!root || !cJSON_IsObject(root.get())) {
        engine::log("settings file %s is not a JSON object; built-in settings are used", origin.c_str());
        return false;
    }
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root.get(), "webServiceBaseUrl");
    // A missing key gives a null item and is passed over silently; only a value that is present
    // but unusable is logged.
    if (item && !(cJSON_IsString(item) && setWebServiceBaseUrl(item->valuestring))) {
        engine::log("settings file %s: webServiceBaseUrl refused, it must be a non-empty text",
                    origin.c_str());
    }
    item = cJSON_GetObjectItemCaseSensitive(root.get(), "fileCipherKey");
    if (item && !cJSON_IsString(item)) {
        engine::log("settings file %s: fileCipherKey refused, it must be a text", origin.c_str());
    } else if (item) {
        // The result is not needed, as the setter logs a refusal itself.
        setFileCipherKey(item->valuestring);
    }
    // Shared by all the numbers below and read only after wholeNumberIn has returned true.
    double number = 0;
    item = cJSON_GetObjectItemCaseSensitive(root.get(), "valueMask");
    // The range check comes before the cast to int, which is undefined for a double that does not
    // fit.
    if (item && wholeNumberIn(item, INT_MIN, INT_MAX, number)) {
        valueMask_ = static_cast<int>(number);
    } else if (item) {
        engine::log("settings file %s: valueMask refused, it must be a 32-bit integer", origin.c_str());
    }
    item = cJSON_GetObjectItemCaseSensitive(root.get(), "textureArchiveKey");
    if (item && !cJSON_IsString(item)) {
        engine::log("settings file %s: textureArchiveKey refused, it must be a text", origin.c_str());
    } else if (item) {
        setTextureArchiveKey(item->valuestring);
    }
    const cJSON* adIds = cJSON_GetObjectItemCaseSensitive(root.get(), "adIds");
    if (cJSON_IsObject(adIds)) {
        // Entries are merged one by one: a known name gets a new id, a new name is added, names
        // not listed keep theirs, and an entry that is not a text is skipped.
        for (const cJSON* entry = adIds->child; entry; entry = entry->next) {
            if (cJSON_IsString(entry)) {
                adIds_[entry->string] = entry->valuestring;
            }
        }
    }
    item = cJSON_GetObjectItemCaseSensitive(root.get(), "rateUrl");
    // From here on, a value of the wrong type or out of range is passed over without a log line,
    // and the earlier value stays.
    if (cJSON_IsString(item)) {
        rateUrl_ = item->valuestring;
    }
    item = cJSON_GetObjectItemCaseSensitive(root.get(), "contactMail");
    if (cJSON_IsString(item)) {
        contactMail_ = item->valuestring;
    }
    const cJSON* http = cJSON_GetObjectItemCaseSensitive(root.get(), "http");
    if (cJSON_IsObject(http)) {
        if (wholeNumberIn(cJSON_GetObjectItemCaseSensitive(http, "connectTimeoutSeconds"), 1, 3600, number)) {
            httpConnectTimeoutSeconds_ = static_cast<int>(number);
        }
        if (wholeNumberIn(cJSON_GetObjectItemCaseSensitive(http, "totalTimeoutSeconds"), 1, 3600, number)) {
            httpTotalTimeoutSeconds_ = static_cast<int>(number);
        }
        // LONG_MAX / 2 + 1 is a power of two, which a double holds exactly. A 64-bit LONG_MAX
        // would round up to 2^63, and a number accepted at that limit would not fit the cast to
        // long.
        if (wholeNumberIn(cJSON_GetObjectItemCaseSensitive(http, "maxBodyBytes"), 1,
                          static_cast<double>(LONG_MAX / 2 + 1), number)) {
            httpMaxBodyBytes_ = static_cast<long>(number);
        }
        const cJSON* caFile = cJSON_GetObjectItemCaseSensitive(http, "caCertificateFile");
        if (cJSON_IsString(caFile)) {
            httpCaCertificateFile_ = caFile->valuestring;
        }
    }
    // True means that the text was a JSON object; single values may still have been refused.
    return true;
}

void GameSettings::applyEnvironment() {
    if (const char* url = std::getenv("REEF_WEB_BASE_URL")) {
        // Logged here because this setter, unlike those for the keys, reports a refusal only by
        // its result.
        if (!setWebServiceBaseUrl(url)) {
            engine::log("REEF_WEB_BASE_URL refused: it must be a non-empty text");
        }
    }
    if (const char* key = std::getenv("REEF_FILE_CIPHER_KEY")) {
        setFileCipherKey(key);
    }
    if (const char* mask = std::getenv("REEF_VALUE_MASK")) {
        long long value = 0;
        if (parseWholeNumber(mask, INT_MIN, INT_MAX, value)) {
            valueMask_ = static_cast<int>(value);
        } else {
            engine::log("REEF_VALUE_MASK refused: it must be a 32-bit integer");
        }
    }
    if (const char* key = std::getenv("REEF_TEXTURE_ARCHIVE_KEY")) {
        setTextureArchiveKey(key);
    }
    if (const char* caFile = std::getenv("REEF_HTTP_CA_FILE")) {
        // A variable that is set but empty counts too, and clears a path given by the settings
        // file.
        httpCaCertificateFile_ = caFile;
    }
}

bool GameSettings::setWebServiceBaseUrl(const std::string& url) {
    std::string trimmed = url;
    while (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    if (trimmed.empty()) {
        return false;
    }
    webServiceBaseUrl_ = trimmed;
    return true;
}

bool GameSettings::setFileCipherKey(const std::string& key) {
    // size() counts bytes; the ASCII check makes that the same as 16 characters.
    if (key.size() != 16 || !isAscii(key)) {
        engine::log(
            "file cipher key refused: it must be exactly 16 ASCII characters; the previous key stays");
        return false;
    }
    fileCipherKey_ = key;
    return true;
}

bool GameSettings::setTextureArchiveKey(const std::string& hexDigits) {
    // Built apart from the field, so that a bad digit halfway through leaves the stored key whole.
    std::array<std::uint32_t, 4> words{};
    bool valid = hexDigits.size() == 32;
    // Stops at the first bad digit. A wrong length never enters the loop, which keeps i / 8 within
    // the four words.
    for (std::size_t i = 0; valid && i < hexDigits.size(); ++i) {
        const int digit = hexDigitValue(hexDigits[i]);
        valid = digit >= 0;
        // Eight digits fill one word, the first ending up highest: "0000001f" gives 31, and digit
        // 8 starts the next word.
        words[i / 8] = (words[i / 8] << 4) | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    if (!valid) {
        engine::log("texture archive key refused: it must be 32 hexadecimal digits; the previous key stays");
        return false;
    }
    textureArchiveKey_ = words;
    return true;
}

std::string GameSettings::getAdId(const std::string& name) const {
    // find() does not add an empty entry for an unknown name, as operator[] would, and so works in
    // a const method.
    const auto found = adIds_.find(name);
    return found == adIds_.end() ? std::string() : found->second;
}
