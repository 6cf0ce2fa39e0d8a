/*
 * Tests how the recommendation manager turns a JSON list into candidate records, picks one and
 * tells its delegate. Lists arrive in two ways: as text given to createRecommendInfoFromText, or
 * as a cache file with icons on disk that nextRecommend reads. The manager is a single shared
 * object, so the fixture connects its own delegate and isAppInstalled answer before a test and
 * disconnects them afterwards. Tests that set a clock or a current app on the manager undo that
 * themselves. The remaining tests cover the rule for image file names and a failed image write.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "engine/data/Array.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostCalls.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendImageStore.h"
#include "platform/RecommendManage.h"
#include "support/GameHarness.h"
#include "support/TestFiles.h"

namespace {

// Records what the manager tells its listener.
class RecordingDelegate : public RecommendManageDelegate {
public:
    // Each notice is the type's number, a space and the app's aid, such as "0 solo" for an icon
    // pick.
    void nextRecommendSuccess(RecommandImageType type, engine::Dictionary* record) override {
        notices.push_back(std::to_string(type) + " " + record->valueForKey("aid")->getString());
    }
    std::vector<std::string> notices;
};

class RecommendManageTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<GameHarness>();
        // The answer is looked up in installed_ at each call, so a test can change the set between
        // two lists. The lambda holds the fixture's address and must be unregistered before the
        // fixture is destroyed.
        engine::HostCalls::registerNative(BriagePlatform::kHostClass, "isAppInstalled",
                                          "(Ljava/lang/String;)Z",
                                          [this](const std::vector<engine::HostArgument>& arguments) {
                                              const auto& aid = std::get<std::string>(arguments.at(0));
                                              return engine::HostResult{installed_.count(aid) > 0};
                                          });
        manager()->setDelegate(&delegate_);
    }
    void TearDown() override {
        // The delegate is a member of the fixture while the manager lives on, so leaving it set
        // would keep a pointer to a destroyed object.
        manager()->setDelegate(nullptr);
        harness_.reset();
        engine::HostCalls::clearNatives();
    }
    static RecommendManage* manager() { return RecommendManage::sharedIcon(); }
    // The aids of the info's apps, in order.
    static std::vector<std::string> candidateAids() {
        // A missing info dictionary and an "apps" value that is no array both give an empty
        // result; a test that must tell them apart looks at getInfoDict itself.
        std::vector<std::string> aids;
        engine::Dictionary* info = manager()->getInfoDict();
        auto* apps = info ? dynamic_cast<engine::Array*>(info->objectForKey("apps")) : nullptr;
        if (!apps) {
            return aids;
        }
        for (const auto& app : *apps) {
            aids.push_back(static_cast<engine::Dictionary*>(app.get())->valueForKey("aid")->getString());
        }
        return aids;
    }
    // Nothing is checked for null or range here, so a test should first assert the candidates, as
    // the image name test does.
    static engine::Dictionary* candidate(std::size_t index) {
        auto* apps = dynamic_cast<engine::Array*>(manager()->getInfoDict()->objectForKey("apps"));
        return static_cast<engine::Dictionary*>(apps->objectAtIndex(index));
    }
    // Caches `list` as a download would and puts an icon on disk for each of `aids` ("<aid>.png").
    void cacheListWithIcons(const std::vector<std::string>& aids) {
        // The URL points at the local machine, so a request made from this list does not leave it.
        std::string list = "{\"url\": \"http://127.0.0.1:9\", \"apps\": [";
        for (std::size_t i = 0; i < aids.size(); ++i) {
            // For aid "solo" the entry names "/img/solo.png" and the file written is solo.png in
            // the pictures' folder. The empty "p" means no poster.
            list += std::string(i ? "," : "") + "{\"aid\": \"" + aids[i] + "\", \"i\": \"/img/" + aids[i] +
                    ".png\", \"p\": \"\"}";
            std::filesystem::create_directories(RecommendImageStore::folder());
            testfiles::writeText(RecommendImageStore::pathFor(aids[i] + ".png"), "png");
        }
        // The additions run left to right on a std::string, so the '\0' is stored as a real last
        // byte and the cache file ends in one zero byte.
        testfiles::writeText(harness_->writablePath() + RecommendManage::kCacheFileName, list + "]}" + '\0');
    }

    std::unique_ptr<GameHarness> harness_;
    std::set<std::string> installed_;
    RecordingDelegate delegate_;
};

TEST_F(RecommendManageTest, BuildsCandidatesFromTheList) {
    struct Case {
        const char* name;
        std::string list;
        std::set<std::string> installed;
        std::vector<std::string> expected;
    };
    const std::string a = "{\"aid\": \"a\", \"i\": \"/i/a.png\"}";
    const std::string b = "{\"aid\": \"b\", \"i\": \"/i/b.png\", \"fr\": \"0\"}";
    const std::string forcedC = "{\"aid\": \"c\", \"i\": \"/i/c.png\", \"fr\": \"1\"}";
    const std::string d = "{\"aid\": \"d\", \"i\": \"/i/d.png\"}";
    const std::string forcedD = "{\"aid\": \"d\", \"i\": \"/i/d.png\", \"fr\": \"1\"}";
    // The forcing rule across the cases: the first app that has "fr" equal to the text "1" and is
    // not installed becomes the only candidate. With a, forced c and forced d, installing c passes
    // the choice on to d; with no forced app left, all apps that are not installed stay in list
    // order.
    const Case cases[] = {
        {"in the publisher's order", "{\"apps\": [" + a + "," + b + "," + d + "]}", {}, {"a", "b", "d"}},
        {"installed apps skipped", "{\"apps\": [" + a + "," + b + "," + d + "]}", {"b"}, {"a", "d"}},
        {"the third forced stands alone",
         "{\"apps\": [" + a + "," + b + "," + forcedC + "," + d + "]}",
         {},
         {"c"}},
        {"a forced installed app is passed by",
         "{\"apps\": [" + a + "," + forcedC + "," + d + "]}",
         {"c"},
         {"a", "d"}},
        {"the next forced app after it wins",
         "{\"apps\": [" + a + "," + forcedC + "," + forcedD + "]}",
         {"c"},
         {"d"}},
        {"only exactly \"1\" forces",
         "{\"apps\": [" + a + ", {\"aid\": \"e\", \"i\": \"/i/e.png\", \"fr\": 1}]}",
         {},
         {"a", "e"}},
        {"an entry that is not an object has empty texts", "{\"apps\": [7, " + a + "]}", {}, {"", "a"}},
        {"apps that is not an array", "{\"apps\": {\"aid\": \"a\"}}", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the list is read, because installed apps are dropped while the
        // candidates are built.
        installed_ = c.installed;
        // Each case replaces the candidates of the one before. Even the case whose "apps" is no
        // array counts as a readable list and returns true.
        ASSERT_TRUE(manager()->createRecommendInfoFromText(c.list));
        EXPECT_EQ(candidateAids(), c.expected);
    }
}

TEST_F(RecommendManageTest, RecordsNameTheirImagesInThePicturesFolder) {
    ASSERT_TRUE(manager()->createRecommendInfoFromText(
        "{\"apps\": [{\"aid\": \"a\", \"i\": \"http://h/x/icon-a.png\", \"p\": \"http://h/y/poster_a.png\"},"
        "{\"aid\": \"b\", \"i\": \"http://h/icon-b.png\", \"p\": \"\"}, {\"aid\": \"c\", \"i\": "
        "\"no-slash.png\"},"
        "{\"aid\": \"d\", \"i\": \"/i/d.png\", \"p\": \"/i/cell_info_file.plist\"}]}"));
    const std::string dir = harness_->writablePath() + RecommendImageStore::kFolderName;
    // Guards the indexed lookups below, which would fail badly on a shorter list.
    ASSERT_EQ(candidateAids(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(candidate(0)->valueForKey("iconFileName")->getString(), dir + "icon-a.png");
    EXPECT_EQ(candidate(0)->valueForKey("posterFileName")->getString(), dir + "poster_a.png");
    // The entry has no "fr", and the record gives an empty text for it.
    EXPECT_EQ(candidate(0)->valueForKey("force_recommend")->getString(), "");
    EXPECT_EQ(candidate(1)->valueForKey("posterFileName")->getString(), "") << "no poster, no file";
    EXPECT_EQ(candidate(2)->valueForKey("iconFileName")->getString(), dir)
        << "no '/', nothing after the folder";
    EXPECT_EQ(candidate(3)->valueForKey("posterFileName")->getString(), dir + "cell_info_file.plist")
        << "a game file's name stays inside the pictures' folder";
}

// Two outcomes are kept apart: text that cannot be parsed returns false and leaves the earlier
// candidates, while valid JSON without "apps" returns true and clears the info.
TEST_F(RecommendManageTest, AListThatIsNotJsonOrHasNoAppsLeavesNoCandidates) {
    ASSERT_TRUE(
        manager()->createRecommendInfoFromText("{\"apps\": [{\"aid\": \"a\", \"i\": \"/i/a.png\"}]}"));
    EXPECT_FALSE(manager()->createRecommendInfoFromText("{\"apps\": [ {\"aid\""));
    EXPECT_EQ(candidateAids(), std::vector<std::string>{"a"}) << "an unreadable list changes nothing";
    // The explicit length of 3 keeps the leading zero byte and the braces; without it the string
    // would be empty.
    EXPECT_FALSE(manager()->createRecommendInfoFromText(std::string("\0{}", 3)));
    ASSERT_TRUE(manager()->createRecommendInfoFromText("{\"url\": \"http://h\"}"));
    EXPECT_EQ(manager()->getInfoDict(), nullptr);
}

TEST_F(RecommendManageTest, DownloadedImagesTakeOnlyPlainNames) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // The length limit is inclusive: a name of exactly kLongestImageFileName characters passes and
    // one more fails. The name with a zero byte is built with length 3 so that the part after the
    // zero is kept.
    const Case cases[] = {
        {"icon.png", true},
        {"Reef-Icon_2.v1.PNG", true},
        {std::string(RecommendManage::kLongestImageFileName, 'a'), true},
        {std::string(RecommendManage::kLongestImageFileName + 1, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden.png", false},
        {"a b.png", false},
        {"a%2F.png", false},
        {"icon.png?v=2", false},
        {std::string("a\0b", 3), false},
        {"variable_info_file.plist", true},  // in the pictures' folder, where no file of the game is
        {"icon.png.bak", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecommendManage::isAcceptableImageFileName(c.name), c.accepted) << "\"" << c.name << "\"";
    }
}

TEST_F(RecommendManageTest, OneCandidateLeavesTheGeneratorAloneAndTwoPickByTheSecond) {
    cacheListWithIcons({"solo"});
    srand48(77);
    const long first = lrand48();
    const long second = lrand48();
    // Rewinds the generator and uses up the first number, so the next draw equals `second` only if
    // the manager neither draws nor re-seeds in between.
    srand48(77);
    EXPECT_EQ(lrand48(), first);
    manager()->nextRecommend(RecommandImageIcon, nullptr);
    EXPECT_EQ(lrand48(), second) << "one candidate: no re-seeding";
    EXPECT_EQ(delegate_.notices, std::vector<std::string>{"0 solo"});

    // Seeded: the pick's second is the seed plus the frames run so far.
    manager()->setSeededClock(1000);
    // 125 frames count as two whole seconds with the remainder dropped, so the clock reads 1000 +
    // 2 = 1002.
    harness_->runFrames(125);
    EXPECT_EQ(manager()->pickClockSeconds(), 1002);
    cacheListWithIcons({"a", "b", "c", "d", "e"});
    delegate_.notices.clear();
    for (int i = 0; i < 3; ++i) {
        manager()->nextRecommend(RecommandImageIcon, nullptr);
    }
    // Repeats the pick by hand: seed with the second, draw once, and take the remainder by the
    // five candidates as the index. Three equal notices show that the manager seeds again before
    // each pick instead of continuing the sequence.
    srand48(1002);
    const std::string expected = std::string("0 ") + "abcde"[lrand48() % 5];
    EXPECT_EQ(delegate_.notices, std::vector<std::string>(3, expected)) << "the same second, the same app";
    // The manager outlives this test, so the fixed clock must not stay set for later ones.
    manager()->setSeededClock(std::nullopt);
}

TEST_F(RecommendManageTest, PickingTheShownRecordAgainOrListOnlyTellsNothing) {
    cacheListWithIcons({"solo"});
    // A list-only call still loads the cached list, as the candidates show, but picks nothing to
    // announce.
    manager()->nextRecommend(RecommandImageListOnly, nullptr);
    EXPECT_EQ(candidateAids(), std::vector<std::string>{"solo"});
    EXPECT_TRUE(delegate_.notices.empty());
    // No cache: a list is asked for instead (and nothing is told).
    std::filesystem::remove(harness_->writablePath() + RecommendManage::kCacheFileName);
    // The list loaded by the first call does not lead to a notice once the cache file is gone.
    manager()->nextRecommend(RecommandImageIcon, nullptr);
    EXPECT_TRUE(delegate_.notices.empty());
}

TEST_F(RecommendManageTest, TheWinDialogsChanceComesFromTheCurrentApp) {
    EXPECT_EQ(manager()->winAdChance(), 30);
    engine::Dictionary* app = engine::Dictionary::create();
    // The app is handed over while still empty and filled afterwards, so the test relies on the
    // manager reading this same dictionary at each query and not a copy.
    manager()->setCurrentAppInfo(app);
    app->setObject(engine::String::create("75"), "winAd");
    EXPECT_EQ(manager()->winAdChance(), 75);
    // A chance of "0" gives the default 30, the same as having no current app.
    app->setObject(engine::String::create("0"), "winAd");
    EXPECT_EQ(manager()->winAdChance(), 30);
    manager()->setCurrentAppInfo(nullptr);
}

TEST_F(RecommendManageTest, AFailedImageWriteKeepsTheCachedImage) {
    const std::string path = harness_->writablePath() + "icon.png";
    // sizeof counts the closing zero byte, so 13 bytes are saved here and 6 for "newer"; the
    // comparisons use the same sizes.
    const unsigned char good[] = "good picture";
    ASSERT_TRUE(CommonFunction::saveImgDataToFile(good, sizeof good, path));
    engine::FileUtils::getInstance()->setWriteFailureForTesting(engine::FileUtils::WriteStep::Write);
    const unsigned char newer[] = "newer";
    EXPECT_FALSE(CommonFunction::saveImgDataToFile(newer, sizeof newer, path));
    // The injected failure lasts until it is cleared, and the last save has to succeed.
    engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
    // The old bytes being complete shows that the failed write did not first empty or shorten the
    // file.
    EXPECT_EQ(testfiles::readText(path), std::string(reinterpret_cast<const char*>(good), sizeof good));
    ASSERT_TRUE(CommonFunction::saveImgDataToFile(newer, sizeof newer, path));
    // The new picture is shorter than the old one, so an exact match also shows that no tail of
    // the old bytes remains.
    EXPECT_EQ(testfiles::readText(path), std::string(reinterpret_cast<const char*>(newer), sizeof newer));
}

}  // namespace
