#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Values the game must not hard-code: the web service base URL, the file cipher key, the value mask
// of coins and score, the texture-archive key, the ad ids and the HTTP limits. Each has a built-in
// default; "settings.json" overrides the defaults and the REEF_* environment variables override the
// file. A refused value keeps what was there, with one log line that never shows a secret.
class GameSettings {
public:
    // The settings of this process, holding the defaults until load() is called.
    static GameSettings& shared();

    // Reads the settings file at `path`, or "settings.json" through the engine's search paths when
    // `path` is empty, then applies the environment. A missing or damaged file logs one line and
    // leaves the defaults; the environment is applied all the same.
    void load(const std::string& path = std::string());
    // Applies the settings of a JSON object text; `origin` names it in log lines. False when the text
    // is not a JSON object (nothing is changed then).
    bool applyJson(const std::string& json, const std::string& origin);
    // Applies REEF_WEB_BASE_URL, REEF_FILE_CIPHER_KEY, REEF_VALUE_MASK, REEF_TEXTURE_ARCHIVE_KEY and
    // REEF_HTTP_CA_FILE.
    void applyEnvironment();
    // Puts every value back to its built-in default.
    void resetToDefaults();

    // Base URL of the date and cross-promotion service, without a trailing slash.
    const std::string& getWebServiceBaseUrl() const { return webServiceBaseUrl_; }
    // Replaces the base URL; an empty text is refused (false).
    bool setWebServiceBaseUrl(const std::string& url);

    // The 16-character key (and initialisation vector) of the game's property-list files.
    const std::string& getFileCipherKey() const { return fileCipherKey_; }
    // Replaces the key; anything but exactly 16 ASCII characters is refused (false, logged without
    // the key).
    bool setFileCipherKey(const std::string& key);

    // The integer that coins and score are XORed with, in memory and in the progress file.
    int getValueMask() const { return valueMask_; }
    void setValueMask(int mask) { valueMask_ = mask; }

    // The texture-archive key as four 32-bit words, most significant first.
    const std::array<std::uint32_t, 4>& getTextureArchiveKey() const { return textureArchiveKey_; }
    // Replaces the key from 32 hexadecimal digits; anything else is refused (false, logged without it).
    bool setTextureArchiveKey(const std::string& hexDigits);

    // The ad-network id of `name` ("adsMogoBanner", "admobBannerA"...); empty when unset.
    std::string getAdId(const std::string& name) const;

    // The store page that rating opens on the desktop, and the recipient of contact mail (may be empty).
    const std::string& getRateUrl() const { return rateUrl_; }
    const std::string& getContactMail() const { return contactMail_; }

    // HTTP connect time-out, whole-transfer time-out (seconds) and the largest accepted body (bytes).
    int getHttpConnectTimeoutSeconds() const { return httpConnectTimeoutSeconds_; }
    int getHttpTotalTimeoutSeconds() const { return httpTotalTimeoutSeconds_; }
    long getHttpMaxBodyBytes() const { return httpMaxBodyBytes_; }
    // A PEM file of the authorities https services are checked against instead of the system's (a
    // service with a certificate of its own); empty for the system's.
    const std::string& getHttpCaCertificateFile() const { return httpCaCertificateFile_; }

    GameSettings();

private:
    std::string webServiceBaseUrl_;
    std::string fileCipherKey_;
    int valueMask_ = 0;
    std::array<std::uint32_t, 4> textureArchiveKey_{};
    std::map<std::string, std::string> adIds_;
    std::string rateUrl_;
    std::string contactMail_;
    int httpConnectTimeoutSeconds_ = 0;
    int httpTotalTimeoutSeconds_ = 0;
    long httpMaxBodyBytes_ = 0;
    std::string httpCaCertificateFile_;
};
