#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "platform/RecommendImageStore.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class RecommendImageStoreTest : public ::testing::Test {
protected:
    void SetUp() override { harness_ = std::make_unique<GameHarness>(); }

    // A small PNG picture, its pixels varying with `seed` so that no two are alike.
    std::vector<char> picture(int seed) const {
        std::vector<std::uint8_t> rgba(16 * 16 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            rgba[i] = static_cast<std::uint8_t>(i * 7 + seed * 31);
        }
        const std::string path = harness_->writablePath() + "fixture.png";
        EXPECT_TRUE(engine::Image(16, 16, rgba).savePng(path));
        const std::string bytes = testfiles::readText(path);
        fs::remove(path);
        return std::vector<char>(bytes.begin(), bytes.end());
    }
    // The names in the pictures' folder.
    static std::set<std::string> onDisk() {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(RecommendImageStore::folder())) {
            names.insert(item.path().filename().string());
        }
        return names;
    }
    // Makes `name` look shown `secondsAgo` seconds ago, as a launch before this one would have left it.
    static void shownAgo(const std::string& name, int secondsAgo) {
        fs::last_write_time(RecommendImageStore::pathFor(name),
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }

    std::unique_ptr<GameHarness> harness_;
};

// Pictures no list names any more go first, then the least recently shown; the order lasts across
// launches as the files' times.
TEST_F(RecommendImageStoreTest, EvictsUnlistedPicturesFirstThenTheLeastRecentlyShown) {
    RecommendImageStore store;
    store.setCapsForTesting(0, 3);
    store.setListedNames({"a.png", "b.png", "c.png", "d.png"});
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        ASSERT_TRUE(store.store(name, picture(name[0])));
    }
    shownAgo("a.png", 30);
    shownAgo("b.png", 20);
    shownAgo("c.png", 10);
    store.markShown("a.png");

    RecommendImageStore nextLaunch;  // reads the order from the folder
    nextLaunch.setCapsForTesting(0, 3);
    nextLaunch.setListedNames({"a.png", "b.png", "c.png", "d.png"});
    ASSERT_TRUE(nextLaunch.store("d.png", picture(4)));
    EXPECT_EQ(onDisk(), (std::set<std::string>{"a.png", "c.png", "d.png"})) << "b was shown longest ago";

    // A new list without c: c goes before anything listed, however recently it was shown.
    nextLaunch.markShown("c.png");
    nextLaunch.setListedNames({"a.png", "d.png", "e.png"});
    ASSERT_TRUE(nextLaunch.store("e.png", picture(5)));
    EXPECT_EQ(onDisk(), (std::set<std::string>{"a.png", "d.png", "e.png"}));
    EXPECT_EQ(nextLaunch.count(), 3u);
}

// The folder's bytes are capped as well as its count, and tighter caps trim what is there at once.
TEST_F(RecommendImageStoreTest, KeepsWithinItsTotalSize) {
    RecommendImageStore store;
    const std::vector<char> body = picture(1);
    const std::uintmax_t each = body.size() + 2;  // a zero byte after it; the pictures differ by a byte
    store.setCapsForTesting(2 * each, 10);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(store.store("p" + std::to_string(i) + ".png", picture(i)));
        EXPECT_LE(store.totalBytes(), 2 * each);
    }
    EXPECT_EQ(onDisk(), (std::set<std::string>{"p3.png", "p4.png"}));
    EXPECT_EQ(testfiles::readText(RecommendImageStore::pathFor("p4.png")).size(), picture(4).size() + 1);
}

// Only what the icon could show is stored: anything else costs no disk and one log line.
TEST_F(RecommendImageStoreTest, RefusesBodiesThatAreNotPicturesOrTooLarge) {
    RecommendImageStore store;
    std::vector<char> cut = picture(1);
    cut.resize(cut.size() / 2);
    std::vector<char> huge = picture(2);
    huge.resize(RecommendImageStore::kMostPictureBytes + 1, '\0');
    const std::vector<std::vector<char>> bodies = {
        {'E', 'V', 'I', 'L'}, cut, huge, {}, std::vector<char>(100, '\x89')};
    for (const std::vector<char>& body : bodies) {
        LogCapture log;
        EXPECT_FALSE(store.store("icon.png", body)) << body.size();
        EXPECT_EQ(log.lines.size(), 1u) << body.size();
    }
    EXPECT_EQ(store.count(), 0u);
    EXPECT_FALSE(fs::exists(RecommendImageStore::pathFor("icon.png")));
}

}  // namespace
