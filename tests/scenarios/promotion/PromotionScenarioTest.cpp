/*
 * Tests the menu's cross-promotion end to end: a web service on loopback serves an app list and
 * pictures, the game's HTTP client fetches them, and the checks read the icon, the writable
 * directory, the service's request log and the game's log. useService points the game at a
 * service, showMenu runs the menu, and settle waits until downloads and texture loading are idle;
 * checking sooner would race them. The icon, the manager and the settings are shared objects, so
 * tests that loop over cases build a new harness for each. The seeded tests start the program as a
 * process of its own, twice on equal data, and compare the dumps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "Common/CommonFunction.h"
#include "GameApp.h"
#include "ReferenceWebService.h"
#include "board/BoardSnapshot.h"
#include "board/GamePlayLayer.h"
#include "engine/data/String.h"
#include "engine/host/HostCalls.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendIcon.h"
#include "platform/RecommendImageStore.h"
#include "platform/RecommendManage.h"
#include "screens/MainMenu.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Indexed like the stems in sampleList, so a test can name an app by its position both in the list
// and in its expectation.
const char* const kAids[] = {"com.lumora.tidepool", "com.lumora.coralcrush", "com.lumora.deepdrift",
                             "com.lumora.shellsort"};

// A list of sample apps in the service's "apps.json" form: `forced` holds the indices with "fr" "1";
// apps without a poster where `posters` is false.
std::string sampleList(const std::set<int>& forced = {}, bool posters = true) {
    const char* stems[] = {"tidepool", "coralcrush", "deepdrift", "shellsort"};
    std::string json = "{\"apps\": [";
    for (int i = 0; i < 4; ++i) {
        const std::string stem = std::string("sampleapp_") + stems[i];
        // Only the first two apps can have a poster; the other two get an empty name even when
        // posters are wanted.
        const bool poster = posters && i < 2;
        json += std::string(i ? "," : "") + "{\"aid\": \"" + kAids[i] + "\", \"fr\": \"" +
                (forced.count(i) ? "1" : "0") + "\", \"icon\": \"" + stem + "_icon.png\", \"poster\": \"" +
                (poster ? stem + "_poster.png" : "") + "\"}";
    }
    return json + "]}";
}

// The main menu with the cross-promotion, against the reference web service on loopback.
class PromotionScenario : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<GameHarness>();
        VariableBank::sharedBank()->setIsFirstTimeGame(false);
        // The answer is looked up in installed_ at each call, so a test can change the set at any
        // time. The function holds a pointer to the fixture, so TearDown has to remove it before
        // the fixture is gone.
        engine::HostCalls::registerNative(BriagePlatform::kHostClass, "isAppInstalled",
                                          "(Ljava/lang/String;)Z",
                                          [this](const std::vector<engine::HostArgument>& arguments) {
                                              const auto& aid = std::get<std::string>(arguments.at(0));
                                              return engine::HostResult{installed_.count(aid) > 0};
                                          });
    }
    void TearDown() override {
        harness_.reset();
        engine::HostCalls::clearNatives();
        GameSettings::shared().resetToDefaults();
    }

    // Has to come before the menu is shown, or the first request would go elsewhere. The
    // certificate is handed over along with the address; the HTTPS test sets the address alone to
    // see the difference.
    void useService(const ReferenceWebService& service) {
        ASSERT_TRUE(GameSettings::shared().setWebServiceBaseUrl(service.baseUrl()));
        engine::HttpClient::getInstance()->setCaCertificateFile(service.certificateFile());
    }
    // Runs frames (on real time, for the network and the texture loader) until nothing has been in
    // flight for a dozen frames in a row; 5 s at most.
    void settle() {
        // One idle frame is not enough: a list that has just arrived leads to picture requests,
        // and those to texture loading, with idle frames possible in between. Any busy frame
        // starts the count again. Running out of frames is not reported here; the caller's checks
        // have to notice it.
        int quiet = 0;
        for (int i = 0; i < 5000 && quiet < 12; ++i) {
            harness_->runFrames(1);
            const bool busy = engine::HttpClient::getInstance()->getInFlightCount() > 0 ||
                              engine::TextureCache::getInstance()->getPendingAsyncCount() > 0;
            quiet = busy ? 0 : quiet + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    MainMenu* showMenu() {
        harness_->runScene(MainMenu::scene());
        settle();
        return dynamic_cast<MainMenu*>(harness_->sceneChild(MainMenu::kLayerTag));
    }
    // The aid of the app whose icon the menu shows; empty when it shows none.
    std::string shownAid() const {
        // The icon is one shared object that can outlive a menu, so it counts as shown only if it
        // hangs on the current menu's layer, is visible, and has both a picture and its app's
        // data.
        RecommendIcon* icon = RecommendIcon::shared();
        engine::Node* menu = harness_->sceneChild(MainMenu::kLayerTag);
        if (!menu || icon->getParent() != menu || !icon->isVisible() || !icon->getIconSprite() ||
            !icon->getCurrentAppInfo()) {
            return std::string();
        }
        return icon->getCurrentAppInfo()->valueForKey("aid")->getString();
    }
    std::string cachePath() const { return harness_->writablePath() + RecommendManage::kCacheFileName; }
    // Every file of the writable directory (and of the pictures' folder in it) with its bytes, by
    // its path inside the directory.
    std::map<std::string, std::string> writableFiles() const {
        // Paths are relative and the map is sorted, so two snapshots can be compared as a whole or
        // file by file. Pictures appear under their folder's name.
        std::map<std::string, std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(harness_->writablePath())) {
            if (item.is_regular_file()) {
                files[fs::relative(item.path(), harness_->writablePath()).string()] =
                    testfiles::readText(item.path().string());
            }
        }
        return files;
    }
    std::string picturesFolder() const { return harness_->writablePath() + RecommendImageStore::kFolderName; }
    int logLinesContaining(const std::string& text) const {
        int count = 0;
        // Counts lines and not occurrences: a line holding the text twice adds one.
        for (const std::string& line : harness_->logLines()) {
            count += line.find(text) != std::string::npos;
        }
        return count;
    }
    std::vector<std::string> imageRequests(const ReferenceWebService& service) const {
        std::vector<std::string> images;
        for (const std::string& path : service.requests()) {
            // Keeps paths that start with the pictures' folder, so requests for the list and the
            // date do not count. Order and repeats are kept.
            if (path.rfind("/rmd/images/", 0) == 0) {
                images.push_back(path);
            }
        }
        return images;
    }

    std::unique_ptr<GameHarness> harness_;
    std::set<std::string> installed_;
};

TEST_F(PromotionScenario, TheMenuShowsAnIconTopLeftAndATapOpensItsApp) {
    ReferenceWebService service;
    service.useSampleApps();
    useService(service);
    MainMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);

    const std::string aid = shownAid();
    ASSERT_FALSE(aid.empty()) << "no icon on the menu";
    // Nothing is forced in this list, so any of the four apps is a valid choice.
    EXPECT_NE(std::find(std::begin(kAids), std::end(kAids), aid), std::end(kAids)) << aid;
    RecommendIcon* icon = RecommendIcon::shared();
    EXPECT_EQ(icon->getZOrder(), RecommendIcon::kLayerZOrder);
    engine::Sprite* sprite = icon->getIconSprite();
    const engine::Size size = sprite->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 48);
    // The y axis points up, so the top edge is the window's height. The sprite is placed by its
    // centre: 48 wide, it sits at x = 24 to touch the left edge.
    const float top = engine::Director::getInstance()->getWinSize().height;
    EXPECT_FLOAT_EQ(sprite->getPosition().x, size.width * 0.5f);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, top - size.height * 0.5f);

    // The list is cached as received with one zero byte after it; the images have a folder of their own.
    const std::string cached = testfiles::readText(cachePath());
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(cached.back(), '\0');
    EXPECT_NE(cached.find("\"apps\""), std::string::npos);
    const std::string iconFile = icon->getCurrentAppInfo()->valueForKey("iconFileName")->getString();
    // parent_path drops the closing slash that picturesFolder carries, so it is added back before
    // comparing.
    EXPECT_EQ(fs::path(iconFile).parent_path().string() + "/", picturesFolder());
    EXPECT_TRUE(fs::exists(iconFile));

    // Drawn: the icon's pixels differ from the menu under it.
    const engine::Point centre = sprite->getPosition();
    harness_->drawFrame();
    const engine::Color4B withIcon = harness_->pixelAt(centre);
    harness_->saveLastFrame(std::string(REEF_BINARY_DIR) + "/promotion-menu.png");
    // The same point is drawn again without the icon. Hiding it, rather than removing it, leaves
    // the rest of the menu as it was.
    icon->setVisible(false);
    harness_->drawFrame();
    const engine::Color4B without = harness_->pixelAt(centre);
    icon->setVisible(true);
    EXPECT_TRUE(withIcon.r != without.r || withIcon.g != without.g || withIcon.b != without.b);

    // Taps where the icon is and tells whether openUrl was called. Earlier host calls are cleared
    // first so only this tap counts, and the argument must be the app's aid.
    const auto tapOpens = [&] {
        harness_->clearHostCalls();
        harness_->tap(centre);
        bool opened = false;
        for (const engine::HostCallRecord& call : harness_->hostCalls()) {
            if (call.methodName == "openUrl") {
                opened = true;
                EXPECT_EQ(std::get<std::string>(call.arguments.at(0)),
                          icon->getCurrentAppInfo()->valueForKey("aid")->getString());
            }
        }
        return opened;
    };
    icon->setVisible(false);
    EXPECT_FALSE(tapOpens()) << "a hidden icon is not there to tap";
    icon->setVisible(true);
    EXPECT_TRUE(tapOpens()) << "a tap on the icon opens its app";
}

TEST_F(PromotionScenario, ForcedAndInstalledAppsDecideTheChoice) {
    struct Case {
        const char* name;
        std::set<int> forced;
        std::set<std::string> installed;
        std::string expectedAid;  // empty: no icon
    };
    // With apps 2 and 3 forced and app 2 installed, the choice must pass on to app 3. With all
    // four installed there is nothing left to promote, so no icon is shown and no picture is even
    // requested.
    const Case cases[] = {
        {"the third app forced", {2}, {}, kAids[2]},
        {"a forced app installed, the walk goes on", {2, 3}, {kAids[2]}, kAids[3]},
        {"the only app not installed", {}, {kAids[0], kAids[1], kAids[3]}, kAids[2]},
        {"every app installed", {}, {kAids[0], kAids[1], kAids[2], kAids[3]}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old harness has to be gone first: assigning make_unique directly would build the new
        // one while the old one still exists.
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        installed_ = c.installed;
        ReferenceWebService service;
        service.useSampleApps();
        // Written after useSampleApps, so that this list takes the place of the samples' own.
        service.writeFile("apps.json", sampleList(c.forced));
        useService(service);
        showMenu();
        // Several re-picks later (each 0.1 s) the choice stands.
        harness_->runSeconds(0.5f);
        settle();
        EXPECT_EQ(shownAid(), c.expectedAid);
        if (c.expectedAid.empty()) {
            EXPECT_TRUE(imageRequests(service).empty());
        }
    }
}

TEST_F(PromotionScenario, AnAppWithoutAPosterAsksForNoPoster) {
    ReferenceWebService service;
    service.useSampleApps();
    service.writeFile("apps.json", sampleList({3}, false));
    useService(service);
    showMenu();
    ASSERT_EQ(shownAid(), kAids[3]);
    EXPECT_EQ(RecommendIcon::shared()->getCurrentAppInfo()->valueForKey("posterFileName")->getString(), "");
    // The whole request list is compared, so a request for a poster with an empty name would fail
    // here as well as a repeated one for the icon.
    EXPECT_EQ(imageRequests(service), std::vector<std::string>{"/rmd/images/sampleapp_shellsort_icon.png"});
}

TEST_F(PromotionScenario, PostersAreStoredButIconsAlone) {
    ReferenceWebService service;
    service.useSampleApps();
    service.writeFile("apps.json", sampleList({0}));
    useService(service);
    showMenu();
    ASSERT_EQ(shownAid(), kAids[0]);
    EXPECT_TRUE(fs::exists(picturesFolder() + "sampleapp_tidepool_poster.png"));
    // The stored picture is the served one plus a single zero byte, the same form in which the
    // list is cached.
    EXPECT_EQ(testfiles::readText(picturesFolder() + "sampleapp_tidepool_icon.png"),
              testfiles::readText(service.folder() + "/sampleapp_tidepool_icon.png") + std::string(1, '\0'));
}

TEST_F(PromotionScenario, AListWithoutAPrefixAsksForEachImageAtItsOwnUrl) {
    ReferenceWebService service;
    service.useSampleApps();
    const std::string icon = service.baseUrl() + "/rmd/images/sampleapp_deepdrift_icon.png";
    const std::string poster = service.baseUrl() + "/rmd/images/sampleapp_tidepool_poster.png";
    // Without a "url" entry, "i" and "p" have to be complete addresses. Icon and poster belong to
    // different sample apps, so neither can be derived from the other's name.
    service.serveList("{\"apps\": [{\"aid\": \"com.lumora.deepdrift\", \"fr\": \"1\", \"i\": \"" + icon +
                      "\", \"p\": \"" + poster + "\"}]}");
    useService(service);
    showMenu();
    EXPECT_EQ(shownAid(), "com.lumora.deepdrift");
    const std::vector<std::string> images = imageRequests(service);
    // Compared as a set, because the order in which the two pictures are requested does not matter
    // here.
    const std::set<std::string> asked(images.begin(), images.end());
    EXPECT_EQ(asked, (std::set<std::string>{"/rmd/images/sampleapp_deepdrift_icon.png",
                                            "/rmd/images/sampleapp_tidepool_poster.png"}));
}

TEST_F(PromotionScenario, AGifIconIsNeverStoredNorShown) {
    ReferenceWebService service;
    service.writeFile("spinner.gif", "GIF89a\x01\x00\x01\x00\x80\x00\x00");
    service.serveList(
        "{\"url\": \"" + service.baseUrl() +
        "\", \"apps\": [{\"aid\": \"com.lumora.gif\", \"i\": \"/rmd/images/spinner.gif\", \"p\": \"\"}]}");
    useService(service);
    showMenu();
    EXPECT_EQ(shownAid(), "");
    EXPECT_FALSE(fs::exists(picturesFolder() + "spinner.gif"));
    // Shows that the picture was rejected after it was fetched; with no request at all, the checks
    // above would pass for the wrong reason.
    EXPECT_FALSE(imageRequests(service).empty()) << "the icon was asked for";
}

TEST_F(PromotionScenario, AnImageIsAskedForOnceWhileTheMenuRepicksAndOnceMoreAfterANewList) {
    // The poster is a GIF (never stored), or missing on the service.
    for (const std::string poster : {"/rmd/images/spinner.gif", "/rmd/images/missing_poster.png"}) {
        SCOPED_TRACE(poster);
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        ReferenceWebService service;
        service.useSampleApps();
        service.writeFile("spinner.gif", "GIF89a\x01\x00\x01\x00\x80\x00\x00");
        service.serveList("{\"url\": \"" + service.baseUrl() +
                          "\", \"apps\": [{\"aid\": \"com.lumora.tidepool\", \"fr\": \"1\", \"i\": "
                          "\"/rmd/images/sampleapp_tidepool_icon.png\", \"p\": \"" +
                          poster + "\"}]}");
        useService(service);
        const auto timesAsked = [&service, this](const std::string& path) {
            const std::vector<std::string> images = imageRequests(service);
            return std::count(images.begin(), images.end(), path);
        };
        showMenu();
        ASSERT_EQ(shownAid(), "com.lumora.tidepool");
        // About twenty re-picks, each finding the poster missing.
        harness_->runSeconds(2.0f);
        settle();
        // The icon was stored by its first download, so the re-picks find it on disk; the poster
        // is never stored and is still not requested again.
        EXPECT_EQ(timesAsked("/rmd/images/sampleapp_tidepool_icon.png"), 1);
        EXPECT_EQ(timesAsked(poster), 1);

        // Fetching the list anew allows one more attempt for each missing picture. The second of
        // re-picks after it must not add a third, so the total stays at 2.
        RecommendManage::sharedIcon()->requestRecommendInfo();
        settle();
        harness_->runSeconds(1.0f);
        settle();
        EXPECT_EQ(timesAsked(poster), 2) << "a new list may have mended it: asked once more";
    }
}

TEST_F(PromotionScenario, AnUnparsableListPicksNothingUntilAGoodListReplacesIt) {
    ReferenceWebService service;
    service.useSampleApps();
    service.serveList("{\"apps\": [ {\"aid\": ");
    useService(service);
    showMenu();
    EXPECT_EQ(shownAid(), "");
    // The list is cached as received even though it does not parse. Adding the character '\0' to a
    // string appends a real zero byte, which a plain literal would lose at the conversion.
    EXPECT_EQ(testfiles::readText(cachePath()), std::string("{\"apps\": [ {\"aid\": ") + '\0');
    EXPECT_TRUE(imageRequests(service).empty());

    // Takes away the file behind serveList's answer, so the service goes back to listing its
    // sample apps.
    fs::remove(service.folder() + "/recommend_android.txt");
    RecommendManage::sharedIcon()->requestRecommendInfo();
    settle();
    EXPECT_FALSE(shownAid().empty()) << "the next good list gives an icon at once";
}

// Pictures live in a folder of their own: no name a list sends, not even one of the game's own files
// with a picture under it, reaches the progress; names that are not plain are never asked for.
TEST_F(PromotionScenario, HostileImageNamesNeverReachTheGamesFilesAndTheProgressStaysByteForByte) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(1234);
    bank->saveInfoToFile();
    bank->setCoins(1235);
    bank->saveInfoToFile();  // the second save keeps the first as its previous generation
    // The saves must be complete before the snapshot below; a late write of the game's own would
    // look like a change made by a picture.
    bank->finishSaving();
    testfiles::writeText(harness_->writablePath() + BoardSnapshot::kCellFileName, "saved board");
    testfiles::writeText(harness_->writablePath() + BoardSnapshot::kScoreFileName, "saved scores");
    testfiles::writeText(harness_->writablePath() + "window-size.txt", "640x960");

    // Names of files the game itself keeps, with one in capitals, which would be the same file
    // where the file system ignores case, and one with the .bak ending.
    const std::vector<std::string> gameNames = {
        "variable_info_file.plist", "levelscore_info_file.plist", "levelstars_info_file.plist",
        "cell_info_file.plist",     "scores_info_file.plist",     "recommend_bw.json",
        "UserDefault.plist",        "VARIABLE_INFO_FILE.PLIST",   "variable_info_file.plist.bak",
        "window-size.txt"};
    // Names that must be turned away before any request: the parent directory, a hidden file, one
    // with spaces, and one 204 characters long.
    const std::vector<std::string> refused = {"..", ".hidden.png", "name with spaces.png",
                                              std::string(200, 'a') + ".png"};
    ReferenceWebService service;
    service.useSampleApps();
    const std::string picture = testfiles::readText(service.folder() + "/sampleapp_tidepool_icon.png");
    ASSERT_FALSE(picture.empty());
    std::string apps;
    for (const std::string& name : gameNames) {
        service.writeFile(name, picture);  // a real picture: only the folder keeps it from the progress
        apps += std::string(apps.empty() ? "" : ",") + "{\"aid\": \"com.hostile." + name +
                "\", \"i\": \"/rmd/images/" + name + "\", \"p\": \"/rmd/images/" + name + "\"}";
    }
    for (const std::string& name : refused) {
        apps += ",{\"aid\": \"com.refused\", \"i\": \"/rmd/images/" + name + "\", \"p\": \"\"}";
    }
    service.serveList("{\"url\": \"" + service.baseUrl() + "\", \"apps\": [" + apps + "]}");
    useService(service);

    const std::map<std::string, std::string> before = writableFiles();
    showMenu();
    for (const std::string& name : gameNames) {
        // Requests each name directly, so the test does not depend on which apps the menu happens
        // to pick.
        RecommendManage::sharedIcon()->downloadImagefile("/rmd/images/" + name, RecommandImageIcon);
    }
    harness_->runSeconds(1.0f);
    settle();

    // Not const, because the lookups below use operator[]: a file that has vanished then reads as
    // empty and fails the comparison.
    std::map<std::string, std::string> after = writableFiles();
    // Only files that existed before are compared; new ones, such as the cached list, are
    // expected.
    for (const auto& [name, bytes] : before) {
        EXPECT_EQ(after[name], bytes) << name << " changed";
    }
    for (const std::string& name : gameNames) {
        // The pictures were stored under these very names, but inside their own folder, so the
        // progress did not survive merely because nothing was written.
        EXPECT_EQ(after[std::string(RecommendImageStore::kFolderName) + name], picture + '\0') << name;
    }
    for (const std::string& path : imageRequests(service)) {
        for (const std::string& name : refused) {
            EXPECT_NE(path, "/rmd/images/" + name) << "a refused name is never asked for";
        }
    }
    // One log line per refused name, however often the menu re-picks.
    EXPECT_EQ(logLinesContaining("refusing the image file name"), static_cast<int>(refused.size()));
}

// A body that is not a picture the icon could show is not stored, and the pictures' folder keeps to its
// caps however many apps a list sends and however often the menu re-picks: the least recently shown go.
TEST_F(PromotionScenario, ThePicturesFolderKeepsToItsCapsAndStoresOnlyPictures) {
    ReferenceWebService service;
    service.useSampleApps();
    const std::string picture = testfiles::readText(service.folder() + "/sampleapp_tidepool_icon.png");
    std::string apps;
    // Eight apps with an icon and a poster each make 16 files, far above the cap of four. The
    // first app's poster has a picture's name but plain text inside.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "app" + std::to_string(i);
        service.writeFile(name + "_icon.png", picture);
        service.writeFile(name + "_poster.png", i == 0 ? std::string("not a picture at all") : picture);
        apps += std::string(i ? "," : "") + "{\"aid\": \"com.many." + name + "\", \"i\": \"/rmd/images/" +
                name + "_icon.png\", \"p\": \"/rmd/images/" + name + "_poster.png\"}";
    }
    service.serveList("{\"url\": \"" + service.baseUrl() + "\", \"apps\": [" + apps + "]}");
    useService(service);
    RecommendImageStore& store = RecommendManage::sharedIcon()->getImageStore();
    // A stored picture takes one byte more than the served one, for the zero byte at its end.
    const std::size_t stored = picture.size() + 1;
    // Room for five pictures by size but only four by number, so the count is the cap that is
    // reached first.
    store.setCapsForTesting(5 * stored, 4);
    RecommendManage::sharedIcon()->setSeededClock(1000);  // a new pick every second of the run
    showMenu();
    std::size_t most = 0;
    for (int second = 0; second < 8; ++second) {
        harness_->runSeconds(1.0f);
        settle();
        most = std::max(most, store.count());
        // Counted from the directory itself, so the store's own count is checked against what is
        // really on disk.
        std::size_t onDisk = 0;
        for (const auto& item : fs::directory_iterator(picturesFolder())) {
            ++onDisk;
            EXPECT_NE(item.path().filename(), "app0_poster.png") << "not a picture";
        }
        EXPECT_EQ(onDisk, store.count());
        EXPECT_LE(store.totalBytes(), 5 * stored);
    }
    EXPECT_EQ(most, 4u) << "the folder filled up to its count and no further";
    // More than four pictures were requested, so the folder stayed at four by letting some go and
    // not for lack of pictures.
    EXPECT_GT(imageRequests(service).size(), 4u);
    // Clock and caps sit on the shared manager, so they are put back for whatever runs next.
    RecommendManage::sharedIcon()->setSeededClock(std::nullopt);
    store.setCapsForTesting(0, 0);
}

TEST_F(PromotionScenario, AFailedOrOversizedAnswerChangesNothing) {
    std::string cachedBefore;
    std::map<std::string, std::string> filesBefore;
    {
        // The service lives only inside this block; at its end nothing answers at that address any
        // more, which the request after the block needs.
        ReferenceWebService service;
        service.useSampleApps();
        service.writeFile("apps.json", sampleList({1}));
        useService(service);
        showMenu();
        ASSERT_EQ(shownAid(), kAids[1]);
        filesBefore = writableFiles();
        cachedBefore = testfiles::readText(cachePath());

        // A list larger than the client accepts is a failed answer.
        service.serveList("{\"apps\": []," + std::string(4096, ' ') + "}");
        engine::HttpClient::getInstance()->setMaxBodyBytes(1024);
        RecommendManage::sharedIcon()->requestRecommendInfo();
        settle();
        EXPECT_EQ(testfiles::readText(cachePath()), cachedBefore);

        // A list the client accepts but far longer than any promotion list: walked ten times a second
        // it would freeze the menu, so it is not stored either.
        engine::HttpClient::getInstance()->setMaxBodyBytes(8u << 20);
        std::string manyApps = "{\"apps\": [";
        // Adds apps until the text is longer than kLongestList, so the test follows that constant
        // if it changes. The client's limit of 8 MiB has to stay above it, or the client would
        // refuse the list first.
        for (std::size_t i = 0; manyApps.size() <= RecommendManage::kLongestList; ++i) {
            manyApps += std::string(i ? "," : "") + "{\"aid\": \"com.many." + std::to_string(i) +
                        "\", \"i\": \"/rmd/images/sampleapp_tidepool_icon.png\"}";
        }
        service.serveList(manyApps + "]}");
        RecommendManage::sharedIcon()->requestRecommendInfo();
        settle();
        EXPECT_EQ(testfiles::readText(cachePath()), cachedBefore);
        // Exactly one such line: the overlong list is logged this way, while the answer the client
        // refused earlier is not.
        EXPECT_EQ(logLinesContaining("the cached list stays"), 1);
        EXPECT_EQ(shownAid(), kAids[1]);
    }
    // The service is gone: the request fails and the cached list and icon stay in use.
    RecommendManage::sharedIcon()->requestRecommendInfo();
    settle();
    // Compares names and bytes of the whole directory with the state after the first menu: the
    // three failed requests have added, removed and changed nothing.
    EXPECT_EQ(writableFiles(), filesBefore);
    harness_->runScene(MainMenu::scene());
    settle();
    EXPECT_EQ(shownAid(), kAids[1]) << "the cached list and image serve the next menu";
}

TEST_F(PromotionScenario, HttpsNeedsTheServicesOwnCertificate) {
    ReferenceWebService::Options options;
    options.https = true;
    ReferenceWebService service(options);
    ASSERT_FALSE(service.certificateFile().empty());
    service.useSampleApps();
    // Sets the address without useService, so the client has not been given this service's
    // certificate yet.
    ASSERT_TRUE(GameSettings::shared().setWebServiceBaseUrl(service.baseUrl()));

    RecommendManage::sharedIcon()->requestRecommendInfo();
    settle();
    EXPECT_FALSE(fs::exists(cachePath())) << "an unknown certificate is refused";

    // Same service and same address, now with the certificate: what was refused above must
    // succeed.
    useService(service);
    showMenu();
    EXPECT_FALSE(shownAid().empty());
}

TEST_F(PromotionScenario, TheWayIntoAGameTakesTheIconAway) {
    ReferenceWebService service;
    service.useSampleApps();
    useService(service);
    showMenu();
    ASSERT_FALSE(shownAid().empty());
    harness_->tap(160, 190);  // the play button
    ASSERT_TRUE(
        harness_->runUntil([this] { return harness_->sceneChild(GamePlayLayer::kTag) != nullptr; }, 120));
    // The shared icon outlives the menu it was shown on, so it must keep neither that menu as its
    // parent nor a target for its taps.
    EXPECT_EQ(RecommendIcon::shared()->getParent(), nullptr);
    EXPECT_EQ(RecommendIcon::shared()->getTarget(), nullptr);
}

// The once-a-launch date check against the reference service's chosen date.
TEST_F(PromotionScenario, TheDateCheckAsksOnlyOnANewDeviceDayAndStoresOnlyANewServedDay) {
    struct Case {
        const char* name;
        std::string stored;
        std::string served;
        bool asks;
        // Empty means that no new day was stored. The same value decides the spin count below: a
        // new day sets the two spins made back to 0, otherwise they stay at 2.
        std::string expectedToday;
    };
    // A stored date equal to the device's must prevent the request altogether. In the other cases
    // the stored date is an old one, so the service is asked and its answer decides.
    const std::string deviceToday = CommonFunction::getDateNow();
    const Case cases[] = {
        {"the device's date is the stored one", deviceToday, "2031-03-04", false, ""},
        {"the served date is the stored one", "2020-05-06", "2020-05-06", true, ""},
        {"the served date is a new day", "2020-05-06", "2031-03-04", true, "2031-03-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        ReferenceWebService::Options options;
        options.today = c.served;
        ReferenceWebService service(options);
        service.useSampleApps();
        useService(service);
        VariableBank* bank = VariableBank::sharedBank();
        bank->setDateSaved(c.stored);
        bank->setSpinTimes(2);
        GameApp* app = new GameApp(3);
        app->splashOver();
        settle();
        // Released only after settle, so the app still exists when the answers arrive.
        app->release();
        const std::vector<std::string> asked = service.requests();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/today.php"), c.asks ? 1 : 0);
        EXPECT_EQ(bank->getDateToday(), c.expectedToday);
        EXPECT_EQ(bank->getSpinTimes(), c.expectedToday.empty() ? 2 : 0);
        // With no cache yet, the end of the splash also fetched the list.
        EXPECT_TRUE(fs::exists(cachePath()));
    }
}

// Runs the program headless with the seed 9 on a copy of `data` against `webBase` (by default out of
// reach); its dump.
std::string seededRunDump(const std::string& data, const std::string& scratch,
                          const std::string& webBase = "http://127.0.0.1:9") {
    // Every run gets a fresh copy, so nothing written by one run reaches `data` or the next run.
    // The dump goes into the same scratch directory.
    fs::remove_all(scratch);
    fs::copy(data, scratch);
    const std::string dump = scratch + "/dump.json";
    // Paths are quoted for the shell, and the program's error output is dropped. A run that does
    // not end with status 0 fails the test and prints its command.
    const std::string command = std::string("'") + REEF_PROGRAM +
                                "' --headless --seed 9 --frames 1200 --data-dir '" + scratch +
                                "' --web-base " + webBase + " --dump-state '" + dump + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return testfiles::readText(dump);
}

TEST_F(PromotionScenario, ASeededRunWithThePromotionOnRepeatsExactly) {
    // A launch after the first: the list and every icon are already on disk.
    {
        ReferenceWebService service;
        service.useSampleApps();
        useService(service);
        showMenu();
        ASSERT_FALSE(shownAid().empty());
    }
    const std::string data = harness_->writablePath() + "seeded";
    fs::create_directory(data);
    for (const auto& item : fs::directory_iterator(harness_->writablePath())) {
        // The "seeded" directory lies inside the one being walked; taking regular files only keeps
        // it from being copied into itself.
        if (item.is_regular_file()) {
            fs::copy_file(item.path(), data + "/" + item.path().filename().string());
        }
    }
    const std::string first = seededRunDump(data, harness_->writablePath() + "run1");
    const std::string second = seededRunDump(data, harness_->writablePath() + "run2");
    ASSERT_FALSE(first.empty());
    // Two dumps would also be equal if the promotion had done nothing; a recorded isAppInstalled
    // call shows that it took part.
    EXPECT_NE(first.find("isAppInstalled"), std::string::npos) << "the promotion was on";
    EXPECT_EQ(first, second);
}

TEST_F(PromotionScenario, ASeededFirstLaunchAgainstASlowServiceRepeatsExactly) {
    // The frames of a headless run outpace any network: the answers must still land on set frames.
    ReferenceWebService::Options options;
    // Half a second of real time for each answer, during which a headless run could get through
    // many frames. If answers landed on whatever frame was current, the two dumps would differ.
    options.delaySeconds = 0.5;
    ReferenceWebService service(options);
    service.useSampleApps();
    // No date request, so that the menu (not the daily bonus) is what the dump shows.
    VariableBank::sharedBank()->setDateSaved(CommonFunction::getDateNow());
    VariableBank::sharedBank()->saveInfoToFile();
    // The save has to be complete before its file is copied below.
    VariableBank::sharedBank()->finishSaving();
    const std::string data = harness_->writablePath() + "seeded";
    fs::create_directory(data);
    // Only the progress is copied, with neither a cached list nor pictures, so both runs have to
    // fetch everything from the slow service.
    fs::copy_file(harness_->writablePath() + VariableBank::kVariableFileName,
                  data + "/" + VariableBank::kVariableFileName);

    const std::string first = seededRunDump(data, harness_->writablePath() + "run1", service.baseUrl());
    const std::string second = seededRunDump(data, harness_->writablePath() + "run2", service.baseUrl());
    // Makes sure the comparison covers a run in which the icon did arrive; two runs without any
    // answer would be equal too.
    EXPECT_NE(first.find("\"RecommendIcon\""), std::string::npos) << "the icon arrived during the run";
    EXPECT_NE(first.find("sampleapp_"), std::string::npos);
    EXPECT_EQ(first, second);
}

}  // namespace
