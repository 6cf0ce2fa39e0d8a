/*
 * Drives the shared UserDefault store against scratch directories and checks where its boolean
 * flags are saved, what a change of writable directory does to them, and how a failed flush or an
 * unparsable file behaves. The store and FileUtils are both singletons, so state would pass from
 * one test to the next. The fixture therefore points the writable path at a fresh directory first,
 * then flushes the store and puts the old path back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/data/UserDefault.h"
#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"
#include "support/ScratchDirectory.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousWritablePath_ = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(first.path());
    }
    void TearDown() override {
        // Disarmed before the flush below, which would otherwise run into a failure that a test
        // left armed and keep its change pending.
        FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
        UserDefault::getInstance()->flush();  // into this test's directory, not the next one's
        FileUtils::getInstance()->setWritablePath(previousWritablePath_);
        engine::AutoreleasePool::shared().drain();
    }

    ScratchDirectory first;
    ScratchDirectory second;

private:
    std::string previousWritablePath_;
};

TEST_F(UserDefaultTest, FlagsLastInTheWritableDirectoryAndFollowIt) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->filePath(), first.path() + "UserDefault.plist");
    EXPECT_FALSE(store->getBoolForKey("IsSeen"));
    EXPECT_TRUE(store->getBoolForKey("IsSeen", true));
    store->setBoolForKey("IsSeen", true);
    store->setBoolForKey("IsMuted", false);
    ASSERT_TRUE(store->flush());

    FileUtils::getInstance()->setWritablePath(second.path());
    EXPECT_FALSE(store->getBoolForKey("IsSeen"));  // a fresh directory is a fresh store
    FileUtils::getInstance()->setWritablePath(first.path());
    EXPECT_TRUE(store->getBoolForKey("IsSeen"));  // read back from the file
    EXPECT_FALSE(store->getBoolForKey("IsMuted", true));

    FILE* pipe = popen(("python3 -c \"import plistlib,sys; print(plistlib.load(open(sys.argv[1],'rb')))\" '" +
                        store->filePath() + "'")
                           .c_str(),
                       "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    // The dict keeps the key order of the file, so this also pins IsSeen ahead of IsMuted: the
    // order they were set in, not the alphabetical one.
    EXPECT_STREQ(line, "{'IsSeen': True, 'IsMuted': False}\n");
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheChangePendingAndTheOldFile) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("Kept", true);
    ASSERT_TRUE(store->flush());

    store->setBoolForKey("Kept", false);
    FileUtils::getInstance()->setWriteFailureForTesting(FileUtils::WriteStep::Rename);
    {
        LogCapture log;
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(log.lines.size(), 1u);
    }
    FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
    // The failure has to be cleared before this, because the pending false is still to be written
    // to the first directory when the store moves on.
    FileUtils::getInstance()->setWritablePath(second.path());
    EXPECT_TRUE(store->getBoolForKey("Kept", true));  // the pending change went to the old file
    FileUtils::getInstance()->setWritablePath(first.path());
    // The default is true, so false can only come from the file.
    EXPECT_FALSE(store->getBoolForKey("Kept", true));
}

TEST_F(UserDefaultTest, AForeignFileIsReadAsAnEmptyStore) {
    // The text breaks off after a key with no value, so there is nothing to read for "a" and the
    // caller's default comes back.
    std::ofstream(first.path() + "UserDefault.plist") << "<plist><dict><key>a</key>";
    LogCapture log;
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("a", true));
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
