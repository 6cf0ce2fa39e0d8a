/*
 * Runs the desktop answers to the game's host calls end to end: BriagePlatform makes a call, the
 * natives set up by registerDesktopHostMethods handle it, and the test looks at the outcome. The
 * fixture gives those natives a temporary directory for the analytics file, a log sink that
 * collects lines, and a launcher that stores argument vectors instead of starting programs.
 * Address filtering, store pages, queries and the bounded call record are checked this way, while
 * the last test starts a real program.
 */
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DesktopHostMethods.h"
#include "engine/base/Log.h"
#include "engine/host/HostCalls.h"
#include "platform/BriagePlatform.h"

namespace {

class DesktopHostMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "reef-desktop-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, so the pattern holds the
        // real directory name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        engine::HostCalls::detachJavaVM();
        engine::HostCalls::clearNatives();
        // The sink and the launcher both capture this fixture, so TearDown has to remove them
        // before the fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
        registerDesktopHostMethods(directory_, "https://store.example/reef", "help@reef.example",
                                   [this](const std::vector<std::string>& argv) {
                                       launched_.push_back(argv);
                                       // Returning true reports a successful launch, though
                                       // nothing is started.
                                       return true;
                                   });
    }
    void TearDown() override {
        // HostCalls and the log sink are process-wide, so everything a test changed in them is put
        // back here, the record limit included.
        engine::setLogSink({});
        engine::HostCalls::setRecording(false);
        engine::HostCalls::setRecordLimit(0);
        engine::HostCalls::clearRecord();
        engine::HostCalls::clearNatives();
        std::filesystem::remove_all(directory_);
    }

    // The analytics file, one parsed JSON object a line.
    std::vector<cJSON*> analyticsLines() {
        std::vector<cJSON*> lines;
        std::ifstream in(directory_ + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            // The parsed objects belong to the caller, who must pass each one to cJSON_Delete. A
            // line that fails to parse is stored as null and reported with its text.
            lines.push_back(cJSON_Parse(line.c_str()));
            EXPECT_NE(lines.back(), nullptr) << line;
        }
        return lines;
    }

    std::string directory_;
    std::vector<std::string> logLines_;
    std::vector<std::vector<std::string>> launched_;
};

}  // namespace

TEST_F(DesktopHostMethodsTest, AdsAndAnalyticsAreLoggedAndAppendedAsJsonLines) {
    // The quotes and the line break have to be escaped in the file. A raw line break would split
    // the entry in two and neither half would parse.
    BriagePlatform::initAdmob("banner \"quoted\"\n");
    BriagePlatform::sendDataGoogleAnalytics("LoseView", "Lose", "retry", "ThisLevel500");
    srand48(1);
    // At a chance of 100 the ad is always shown, so the number of lines stays predictable.
    BriagePlatform::addInterintitialAd(100);
    BriagePlatform::initMogo("mogo", 9);

    std::vector<cJSON*> lines = analyticsLines();
    // One line for each of the four calls, in call order; the loop below pairs line i with
    // methods[i].
    ASSERT_EQ(lines.size(), 4u);
    const char* methods[] = {"initAdmobBanner", "sendEvent", "showInterstitialAdJNI", "initMogoBanner"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_STREQ(cJSON_GetObjectItem(lines[i], "method")->valuestring, methods[i]);
        EXPECT_TRUE(cJSON_IsNumber(cJSON_GetObjectItem(lines[i], "timeMs")));
    }
    const cJSON* first = cJSON_GetObjectItem(lines[0], "arguments");
    EXPECT_STREQ(cJSON_GetArrayItem(first, 0)->valuestring, "banner \"quoted\"\n");
    const cJSON* event = cJSON_GetObjectItem(lines[1], "arguments");
    // The event carries "Lose", "retry", "ThisLevel500" and 0; the view name "LoseView" is not
    // among them.
    ASSERT_EQ(cJSON_GetArraySize(event), 4);
    EXPECT_STREQ(cJSON_GetArrayItem(event, 2)->valuestring, "ThisLevel500");
    EXPECT_EQ(cJSON_GetArrayItem(event, 3)->valueint, 0);
    // initMogo was given 9, yet the host receives 0.
    EXPECT_EQ(cJSON_GetArrayItem(cJSON_GetObjectItem(lines[3], "arguments"), 1)->valueint, 0);
    for (cJSON* line : lines) {
        cJSON_Delete(line);
    }
    ASSERT_GE(logLines_.size(), 4u);
    // The log shows the same call in readable form, with texts in quotes and the number bare.
    EXPECT_NE(logLines_[1].find("sendEvent(\"Lose\", \"retry\", \"ThisLevel500\", 0)"), std::string::npos);
}

TEST_F(DesktopHostMethodsTest, OnlyWebAndMailAddressesReachTheHandler) {
    // Of the nine openURL calls only the upper-case HTTPS one and the mailto one get through. The
    // rest fail on a space, another scheme, a leading dash, a missing "//" or an empty text. With
    // rateUs and sendContactMail that makes four launches.
    BriagePlatform::openURL("https://example.com/a b");
    BriagePlatform::openURL("HTTPS://example.com/app");
    BriagePlatform::openURL("http://example.com/?q=1;rm -rf");
    BriagePlatform::openURL("file:///etc/passwd");
    BriagePlatform::openURL("javascript:alert(1)");
    BriagePlatform::openURL("--help");
    BriagePlatform::openURL("http:relative");
    BriagePlatform::openURL("mailto:someone@example.com");
    BriagePlatform::openURL("");
    BriagePlatform::rateUs();
    BriagePlatform::sendContactMail();

    ASSERT_EQ(launched_.size(), 4u);
    // The address is passed on in its own letter case and as one separate argument, so no shell
    // ever parses it.
    EXPECT_EQ(launched_[0], (std::vector<std::string>{"xdg-open", "HTTPS://example.com/app"}));
    EXPECT_EQ(launched_[1], (std::vector<std::string>{"xdg-open", "mailto:someone@example.com"}));
    EXPECT_EQ(launched_[2], (std::vector<std::string>{"xdg-open", "https://store.example/reef"}));
    const std::string& mail = launched_[3][1];
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(mail.rfind("mailto:help@reef.example?subject=reefglimmer", 0), 0u) << mail;
    EXPECT_EQ(mail.find("%s"), std::string::npos) << "the host fills in the subject's fields";
    EXPECT_EQ(mail.find(' '), std::string::npos);
}

TEST_F(DesktopHostMethodsTest, AnAppIdentifierOpensThatAppsStorePage) {
    // Registering again replaces the store address given in SetUp with one that has an id
    // parameter, the place where an app identifier is put.
    registerDesktopHostMethods(directory_, "https://store.example/details?id=com.lumora.reefglimmer", "",
                               [this](const std::vector<std::string>& argv) {
                                   launched_.push_back(argv);
                                   return true;
                               });
    BriagePlatform::openURL("com.lumora.tidepool");
    // None of these four is a usable identifier: one holds a "&" that would begin another query
    // parameter, two have an empty part around a dot, and the last has no dot at all.
    BriagePlatform::openURL("com.lumora.tide&pool");
    BriagePlatform::openURL("com..lumora");
    BriagePlatform::openURL(".com.lumora");
    BriagePlatform::openURL("tidepool");
    ASSERT_EQ(launched_.size(), 1u);
    EXPECT_EQ(launched_[0],
              (std::vector<std::string>{"xdg-open", "https://store.example/details?id=com.lumora.tidepool"}));

    // A rate address without an identifier gives no page to open.
    registerDesktopHostMethods(directory_, "https://store.example/reef", "",
                               [this](const std::vector<std::string>& argv) {
                                   launched_.push_back(argv);
                                   return true;
                               });
    // Drops the launch from the first half, so that an empty list means the call just below opened
    // nothing.
    launched_.clear();
    BriagePlatform::openURL("com.lumora.tidepool");
    EXPECT_TRUE(launched_.empty());
}

TEST_F(DesktopHostMethodsTest, AddressRulesTable) {
    const std::pair<const char*, bool> cases[] = {
        {"http://a.example", true},
        {"https://a.example/x?y=1", true},
        {"mailto:x@y.z", true},
        {"MailTo:x@y.z", true},
        {"ftp://a.example", false},
        {"http://", false},
        {"https://a\tb", false},
        {"https://a\nb", false},
        {"xdg-open", false},
        {"-https://a", false},
        {"", false},
    };
    for (const auto& [address, openable] : cases) {
        EXPECT_EQ(isOpenableDesktopAddress(address), openable) << address;
    }
    // Well formed apart from its length, so only an upper limit on length can refuse it.
    EXPECT_FALSE(isOpenableDesktopAddress("https://a.example/" + std::string(5000, 'x')));
}

TEST_F(DesktopHostMethodsTest, QueriesAnswerLikeADesktop) {
    EXPECT_FALSE(BriagePlatform::isAppInstalled("com.lumora.other"));
    const std::string version = BriagePlatform::getAppVersion();
    EXPECT_FALSE(version.empty());
    // The version may consist of digits and dots only; npos means no other character was found.
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
}

TEST_F(DesktopHostMethodsTest, AnHourOfTheMenusInstalledQueriesKeepsTheRecordSmall) {
    // The menu's icon asks about each of its apps some ten times a second.
    engine::HostCalls::clearRecord();
    engine::HostCalls::setRecording(true);
    // An hour at ten rounds a second over four apps comes to 144000 calls.
    const int queries = 60 * 60 * 10 * 4;
    for (int i = 0; i < queries; ++i) {
        BriagePlatform::isAppInstalled("com.lumora.app" + std::to_string(i % 4));
    }
    BriagePlatform::openURL("https://store.example/tidepool");
    const auto& record = engine::HostCalls::getRecord();
    EXPECT_LE(record.size(), 2000u);
    // Kept and dropped calls must add up to 144001, the queries plus the openURL call, so no call
    // goes uncounted.
    EXPECT_EQ(record.size() + engine::HostCalls::getDroppedCount(), static_cast<std::size_t>(queries) + 1);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().methodName, "openUrl") << "the latest calls are the ones kept";
}

TEST(DesktopSpawnTest, StartsAProgramFromAnArgumentVector) {
    const std::string marker = (std::filesystem::temp_directory_path() / "reef-spawn-marker").string();
    // A marker left by an earlier run would make the test pass without the program having run.
    std::filesystem::remove(marker);
    ASSERT_TRUE(spawnDesktopProgram({"touch", marker}));
    // The program runs on its own after the call returns, so its file is awaited for up to 200
    // waits of 10 ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
        ::usleep(10000);
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
    engine::setLogSink([](const std::string&) {});
    // A program that cannot be found must be reported to the caller as false, and so must an empty
    // argument vector.
    EXPECT_FALSE(spawnDesktopProgram({"reef-no-such-program-anywhere"}));
    EXPECT_FALSE(spawnDesktopProgram({}));
    engine::setLogSink({});
}
