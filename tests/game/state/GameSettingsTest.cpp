/*
 * Checks where the game's settings come from and which source wins: built-in defaults, then the
 * JSON file, then environment variables. A value that is refused leaves the earlier one in force
 * and is logged without being shown. Each test works on a fresh settings object and reads the
 * captured log lines to see what was reported. The process environment is the one thing the tests
 * share, so the fixture clears its variables around each of them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "state/GameSettings.h"
#include "support/LogCapture.h"

namespace {

class GameSettingsTest : public ::testing::Test {
protected:
    // Cleared before the test as well as after it, so variables exported in the shell that starts
    // the tests cannot change the expected values.
    void SetUp() override { unsetEnvironment(); }
    void TearDown() override { unsetEnvironment(); }
    static void unsetEnvironment() {
        for (const char* name :
             {"REEF_WEB_BASE_URL", "REEF_FILE_CIPHER_KEY", "REEF_VALUE_MASK", "REEF_TEXTURE_ARCHIVE_KEY"}) {
            ::unsetenv(name);
        }
    }

    // Whether any logged line contains `text`.
    bool logged(const std::string& text) const {
        for (const std::string& line : log_.lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    GameSettings settings_;
    LogCapture log_;
};

}  // namespace

TEST_F(GameSettingsTest, DefaultsMatchTheShippedSettingsFile) {
    EXPECT_EQ(settings_.getWebServiceBaseUrl(), "http://localhost:8080");
    EXPECT_EQ(settings_.getFileCipherKey(), "R33fGl1mmerK3y16");
    EXPECT_EQ(settings_.getValueMask(), 1548982357);
    EXPECT_EQ(settings_.getTextureArchiveKey(),
              (std::array<std::uint32_t, 4>{0x5a1e7c3b, 0x9d2f4e6a, 0x8b0c1d2e, 0x3f405162}));
    EXPECT_EQ(settings_.getAdId("admobBannerA"), "desktop-admob-banner-a");

    // The defaults exist twice, in the code and in assets/settings.json. Changing a value in one
    // place alone makes these comparisons fail.
    GameSettings fromFile;
    fromFile.load(std::string(REEF_SOURCE_DIR) + "/assets/settings.json");
    EXPECT_EQ(fromFile.getFileCipherKey(), settings_.getFileCipherKey());
    EXPECT_EQ(fromFile.getValueMask(), settings_.getValueMask());
    EXPECT_EQ(fromFile.getTextureArchiveKey(), settings_.getTextureArchiveKey());
    EXPECT_EQ(fromFile.getWebServiceBaseUrl(), settings_.getWebServiceBaseUrl());
    EXPECT_EQ(fromFile.getHttpMaxBodyBytes(), 8388608);
    for (const char* id : {"adsMogoBanner", "adsMogoInterstitial", "admobBannerA", "admobInterstitialA",
                           "admobBannerB", "admobInterstitialB"}) {
        EXPECT_EQ(fromFile.getAdId(id), settings_.getAdId(id)) << id;
    }
    // Neither the defaults nor the shipped file may cause a log line, so a refused value in the
    // file shows up here too.
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(GameSettingsTest, FileValuesReplaceTheDefaults) {
    ASSERT_TRUE(settings_.applyJson(R"({"webServiceBaseUrl": "https://reef.example/api/",
        "fileCipherKey": "0123456789abcdef", "valueMask": -7,
        "textureArchiveKey": "000102030405060708090A0B0C0D0E0F",
        "adIds": {"adsMogoBanner": "mogo-1"}, "http": {"connectTimeoutSeconds": 3, "maxBodyBytes": 1024}})",
                                    "test"));
    // The slash at the end of the configured address is dropped.
    EXPECT_EQ(settings_.getWebServiceBaseUrl(), "https://reef.example/api");
    EXPECT_EQ(settings_.getFileCipherKey(), "0123456789abcdef");
    EXPECT_EQ(settings_.getValueMask(), -7);
    // The 32 hex digits are cut into four words of eight, highest digit first, in either letter
    // case: "08090A0B" becomes 0x08090a0b.
    EXPECT_EQ(settings_.getTextureArchiveKey(),
              (std::array<std::uint32_t, 4>{0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f}));
    EXPECT_EQ(settings_.getAdId("adsMogoBanner"), "mogo-1");
    // Names absent from the JSON keep their defaults, even inside a group that is given in part,
    // as with adIds here and the total timeout below.
    EXPECT_EQ(settings_.getAdId("admobBannerA"), "desktop-admob-banner-a");
    EXPECT_EQ(settings_.getHttpConnectTimeoutSeconds(), 3);
    EXPECT_EQ(settings_.getHttpTotalTimeoutSeconds(), 20);
    EXPECT_EQ(settings_.getHttpMaxBodyBytes(), 1024);
}

TEST_F(GameSettingsTest, BadCipherKeysAreRefusedWithoutShowingThem) {
    // The third key does have 16 bytes, but two of them form a non-ASCII character, so the right
    // length alone is not enough.
    const std::string bad[] = {"short", "SeventeenChars!!!", "Sixteen-bytes-\xc3\xa9", ""};
    for (const std::string& key : bad) {
        log_.lines.clear();
        EXPECT_FALSE(settings_.setFileCipherKey(key));
        EXPECT_EQ(settings_.getFileCipherKey(), "R33fGl1mmerK3y16");
        ASSERT_EQ(log_.lines.size(), 1u);
        // The empty key is left out because searching for an empty string succeeds in every line.
        if (!key.empty()) {
            EXPECT_EQ(log_.lines[0].find(key), std::string::npos);
        }
    }
    log_.lines.clear();
    // One refused value does not fail the whole text: applyJson returns true and takes the key
    // although 1.5 is no valid mask. It returns false when the text is not JSON or its top level
    // is not an object.
    ASSERT_TRUE(settings_.applyJson(R"({"fileCipherKey": "TopSecretKey-17c", "valueMask": 1.5})", "test"));
    EXPECT_EQ(settings_.getFileCipherKey(), "TopSecretKey-17c");
    EXPECT_TRUE(logged("valueMask refused"));
    EXPECT_FALSE(settings_.applyJson("[1, 2]", "test"));
    EXPECT_FALSE(settings_.applyJson("{not json", "test"));
    EXPECT_FALSE(settings_.setTextureArchiveKey("5a1e7c3b9d2f4e6a8b0c1d2e3f40516z"));
    // The log was last cleared before applyJson, so this covers the accepted cipher key as well as
    // the archive key refused for its last character.
    for (const std::string& line : log_.lines) {
        EXPECT_EQ(line.find("TopSecretKey-17c"), std::string::npos);
        EXPECT_EQ(line.find("5a1e7c3b9d2f4e6a"), std::string::npos);
    }
}

TEST_F(GameSettingsTest, EnvironmentOverridesTheFile) {
    ::setenv("REEF_WEB_BASE_URL", "http://127.0.0.1:9000", 1);
    ::setenv("REEF_FILE_CIPHER_KEY", "EnvironmentKey16", 1);
    ::setenv("REEF_VALUE_MASK", "12345", 1);
    ::setenv("REEF_TEXTURE_ARCHIVE_KEY", "ffffffff00000000ffffffff00000000", 1);
    // No separate call to applyEnvironment is made here: load itself must apply the variables
    // after the file.
    settings_.load(std::string(REEF_SOURCE_DIR) + "/assets/settings.json");
    EXPECT_EQ(settings_.getWebServiceBaseUrl(), "http://127.0.0.1:9000");
    EXPECT_EQ(settings_.getFileCipherKey(), "EnvironmentKey16");
    EXPECT_EQ(settings_.getValueMask(), 12345);
    EXPECT_EQ(settings_.getTextureArchiveKey()[0], 0xffffffffu);

    ::setenv("REEF_FILE_CIPHER_KEY", "tooShortKey", 1);
    ::setenv("REEF_VALUE_MASK", "12x", 1);
    // Cleared so that the count below covers this pass alone. The address and the archive key are
    // still set and valid, so only the two bad values may add a line each.
    log_.lines.clear();
    settings_.applyEnvironment();
    EXPECT_EQ(settings_.getFileCipherKey(), "EnvironmentKey16");
    // "12x" is refused as a whole; the leading 12 is not taken, and the earlier mask stays.
    EXPECT_EQ(settings_.getValueMask(), 12345);
    EXPECT_EQ(log_.lines.size(), 2u);
    EXPECT_FALSE(logged("tooShortKey"));
}

TEST_F(GameSettingsTest, MissingFileKeepsTheDefaults) {
    settings_.load("/nonexistent/settings.json");
    EXPECT_EQ(settings_.getFileCipherKey(), "R33fGl1mmerK3y16");
    EXPECT_TRUE(logged("built-in settings"));
}
