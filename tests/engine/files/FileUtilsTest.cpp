/*
 * Drives the shared FileUtils object inside a scratch directory: name lookup over search paths,
 * whole and capped reads, atomic writes, directories and the change listener. Because that object
 * outlives a test, the fixture saves its settings, points it at the scratch root and puts them
 * back afterwards. Failures that are hard to cause on a real disk are forced through a write step
 * or a read hook, while others use real obstacles such as a directory in the way. Log lines are
 * counted, since callers rely on one line per failure and silence elsewhere.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"
#include "support/ScratchDirectory.h"
#include "support/TestFiles.h"

using engine::FileUtils;

namespace {

using testfiles::readText;
using testfiles::writeText;

// Names in `directory` other than `except`: what a failed write could have left behind.
std::vector<std::string> leftovers(const std::string& directory, const std::string& except) {
    // Lists one level only and counts directories too, so in the fixture's root `first` and
    // `second` are part of the result. An empty `except` matches no entry and thus leaves nothing
    // out.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename() != except) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// The scratch root holds two empty directories, first/ and second/, when a test starts. Search
// paths are not set here, so a test that looks names up sets its own.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = FileUtils::getInstance();
        // The old values are read before anything is changed, as TearDown can only give back what
        // was saved here.
        previousRoot_ = files_->getResourceRoot();
        previousPaths_ = files_->getSearchPaths();
        previousWritable_ = files_->getWritablePath();
        files_->setResourceRoot(root.path());
        std::filesystem::create_directories(root.path() + "first");
        std::filesystem::create_directories(root.path() + "second");
    }
    void TearDown() override {
        // Forced faults are switched off here, so a test may end, or stop at a failed ASSERT, with
        // one still set. The scratch directory is a member and goes only after this method, when
        // the shared object no longer points into it.
        files_->setWriteFailureForTesting(std::nullopt);
        files_->setReadFaultHookForTesting({});
        files_->setResourceRoot(previousRoot_);
        files_->setSearchPaths(previousPaths_);
        files_->setWritablePath(previousWritable_);
    }

    FileUtils* files_ = nullptr;
    ScratchDirectory root;

private:
    std::string previousRoot_;
    std::vector<std::string> previousPaths_;
    std::string previousWritable_;
};

// A relative path gets the root in front and a slash at its end, an absolute one keeps its place
// and its single slash, and a directory that does not exist is listed as well. The first path that
// has the file wins, so both.txt comes from first/.
TEST_F(FileUtilsTest, SearchPathsKeepTheirOrderAndResolveAgainstTheRoot) {
    files_->setSearchPaths({"first", root.path() + "second/"});
    files_->addSearchPath("third");
    EXPECT_EQ(
        files_->getSearchPaths(),
        (std::vector<std::string>{root.path() + "first/", root.path() + "second/", root.path() + "third/"}));

    writeText(root.path() + "first/both.txt", "1");
    writeText(root.path() + "second/both.txt", "2");
    writeText(root.path() + "second/only.txt", "2");
    EXPECT_EQ(files_->fullPathForFilename("both.txt"), root.path() + "first/both.txt");
    EXPECT_EQ(files_->fullPathForFilename("only.txt"), root.path() + "second/only.txt");
    // An absolute name comes back as it is, without a search.
    EXPECT_EQ(files_->fullPathForFilename("/abs/name.png"), "/abs/name.png");
    EXPECT_EQ(files_->getStringFromFile("only.txt"), "2");

    // An empty list does not mean nowhere: the root itself becomes the one search path.
    files_->setSearchPaths({});
    EXPECT_EQ(files_->getSearchPaths(), (std::vector<std::string>{root.path()}));
    EXPECT_EQ(files_->fullPathForFilename("first/both.txt"), root.path() + "first/both.txt");
}

// A found path is remembered, so a file that later appears in an earlier directory stays hidden
// until the cache is purged. Code that adds files at run time has to purge to see them.
TEST_F(FileUtilsTest, LookupsAreCachedUntilPurged) {
    files_->setSearchPaths({"first", "second"});
    writeText(root.path() + "second/moved.txt", "old");
    EXPECT_EQ(files_->fullPathForFilename("moved.txt"), root.path() + "second/moved.txt");

    writeText(root.path() + "first/moved.txt", "new");
    EXPECT_EQ(files_->fullPathForFilename("moved.txt"), root.path() + "second/moved.txt");
    files_->purgeCachedEntries();
    EXPECT_EQ(files_->fullPathForFilename("moved.txt"), root.path() + "first/moved.txt");
}

TEST_F(FileUtilsTest, AMissingNameComesBackUnchangedAndIsLoggedOnce) {
    files_->setSearchPaths({"first"});
    LogCapture log;
    EXPECT_EQ(files_->fullPathForFilename("ghost.png"), "ghost.png");
    EXPECT_EQ(files_->fullPathForFilename("ghost.png"), "ghost.png");
    EXPECT_FALSE(files_->isFileExist("ghost.png"));
    // Three lookups of the same missing name give one line, so a name asked for in each frame does
    // not flood the log.
    EXPECT_EQ(log.lines.size(), 1u);

    writeText(root.path() + "first/ghost.png", "now here");  // a missing name is not cached
    EXPECT_EQ(files_->fullPathForFilename("ghost.png"), root.path() + "first/ghost.png");
    EXPECT_TRUE(files_->isFileExist("ghost.png"));
}

TEST_F(FileUtilsTest, WholeFileReadsTellAnEmptyFileFromAFailure) {
    // The length is given because the text holds a zero byte; built from the literal alone, the
    // string would end after "a".
    const std::string binary("a\0b\xff", 4);
    writeText(root.path() + "binary.bin", binary);
    writeText(root.path() + "empty.txt", "");
    bool ok = false;
    EXPECT_EQ(files_->getStringFromFile(root.path() + "binary.bin", &ok), binary);
    EXPECT_TRUE(ok);
    EXPECT_EQ(files_->getDataFromFile(root.path() + "binary.bin").size(), 4u);
    // The content is empty here just as it is after a failure; only `ok` tells the two apart.
    EXPECT_EQ(files_->getStringFromFile(root.path() + "empty.txt", &ok), "");
    EXPECT_TRUE(ok);

    // An absent file, a directory, and a bare name that no search path has. The last one fails
    // both in the lookup and in the read, yet gives a single line.
    for (const std::string& bad :
         {root.path() + "absent.txt", root.path() + "first", std::string("nowhere.txt")}) {
        LogCapture log;
        EXPECT_TRUE(files_->getDataFromFile(bad, &ok).empty()) << bad;
        EXPECT_FALSE(ok) << bad;
        EXPECT_EQ(log.lines.size(), 1u) << bad;
    }
}

// A capped read tells a missing file from an unreadable one and refuses one over the cap before
// reading it (a sparse file of 1 GiB costs nothing here); the read hook stands in for a file that
// root could read anyway.
TEST_F(FileUtilsTest, CappedReadsTellMissingUnreadableAndTooLarge) {
    writeText(root.path() + "small.txt", "twelve bytes");
    writeText(root.path() + "locked.txt", "secret");
    std::filesystem::resize_file(root.path() + "small.txt", 12);
    { std::ofstream(root.path() + "huge.bin").close(); }
    std::filesystem::resize_file(root.path() + "huge.bin", 1ull << 30);
    // Returning true makes the read fail with the given error, returning false lets it go on. The
    // full path is compared so that only locked.txt is affected.
    files_->setReadFaultHookForTesting([this](const std::string& path, int& error) {
        if (path != root.path() + "locked.txt") {
            return false;
        }
        error = EACCES;
        return true;
    });
    // The cap is inclusive: small.txt has 12 bytes, so a cap of 12 reads it and 11 refuses it.
    // TooLarge carries no system error, hence the 0, while the other refusals carry the errno that
    // explains them.
    struct Case {
        std::string name;
        std::size_t mostBytes;
        FileUtils::ReadResult result;
        std::string content;
        int error;
    };
    const Case cases[] = {
        {"small.txt", 12, FileUtils::ReadResult::Read, "twelve bytes", 0},
        {"small.txt", 11, FileUtils::ReadResult::TooLarge, "", 0},
        {"absent.txt", 100, FileUtils::ReadResult::Missing, "", ENOENT},
        {"locked.txt", 100, FileUtils::ReadResult::Unreadable, "", EACCES},
        {"first", 100, FileUtils::ReadResult::Unreadable, "", EISDIR},
        {"huge.bin", 64u << 20, FileUtils::ReadResult::TooLarge, "", 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name + " within " + std::to_string(each.mostBytes));
        LogCapture log;
        // Filled beforehand to show that a refused read empties the caller's string instead of
        // leaving old content in it.
        std::string content = "left over";
        int error = 0;
        EXPECT_EQ(files_->readFile(root.path() + each.name, content, each.mostBytes, &error), each.result);
        EXPECT_EQ(content, each.content);
        EXPECT_EQ(error, each.error);
        // readFile reports through its result and `error` alone; logging is left to the caller,
        // unlike with getStringFromFile and getDataFromFile.
        EXPECT_TRUE(log.lines.empty());
    }
    // The hook also reaches the plain read. Once it is cleared the same file can be read, so the
    // refusal came from the hook and not from the file.
    bool ok = true;
    EXPECT_TRUE(files_->getStringFromFile(root.path() + "locked.txt", &ok).empty());
    EXPECT_FALSE(ok);
    files_->setReadFaultHookForTesting({});
    EXPECT_EQ(files_->getStringFromFile(root.path() + "locked.txt"), "secret");
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedAndEndsInASlash) {
    files_->setWritablePath(root.path() + "data/nested");
    EXPECT_EQ(files_->getWritablePath(), root.path() + "data/nested/");
    EXPECT_TRUE(files_->isDirectoryExist(files_->getWritablePath()));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndKeepsItsMode) {
    const std::string path = root.path() + "progress.plist";
    ASSERT_TRUE(files_->writeFileAtomically(path, std::string("first")));
    ::chmod(path.c_str(), 0600);
    // The old file is replaced, not rewritten in place, so its mode has to be carried over to the
    // new one; otherwise 0600 would be lost here.
    ASSERT_TRUE(files_->writeFileAtomically(path, std::string("second, longer")));
    EXPECT_EQ(readText(path), "second, longer");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(leftovers(root.path(), "progress.plist").size(), 2u);  // only first/ and second/

    // A file the owner could not read back would be lost at the next launch: the owner always gets
    // read and write, whatever the old file's mode.
    for (const mode_t mode : {0000, 0044, 0400}) {
        ::chmod(path.c_str(), mode);
        ASSERT_TRUE(files_->writeFileAtomically(path, std::string("third")));
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The group and other bits are kept and 0600 is added: 0000 gives 0600, 0044 gives 0644
        // and 0400 gives 0600.
        EXPECT_EQ(info.st_mode & 0777, mode | 0600u) << std::oct << mode;
    }
}

// Fails each step in turn, from creating the temporary file to the rename. The target sits in
// first/, where nothing else lives, so any entry besides it is a temporary file that was not
// removed.
TEST_F(FileUtilsTest, AFailedAtomicWriteKeepsThePreviousFileWhole) {
    const std::string path = root.path() + "first/progress.plist";
    writeText(path, "previous content");
    for (auto step : {FileUtils::WriteStep::CreateTemporary, FileUtils::WriteStep::Write,
                      FileUtils::WriteStep::Sync, FileUtils::WriteStep::Rename}) {
        files_->setWriteFailureForTesting(step);
        LogCapture log;
        EXPECT_FALSE(files_->writeFileAtomically(path, std::string("new content")));
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(readText(path), "previous content");
        EXPECT_TRUE(leftovers(root.path() + "first", "progress.plist").empty());
    }
}

// Starting the writeback early is only a head start: a refusal there neither fails the write nor logs.
TEST_F(FileUtilsTest, ARefusedWritebackStartStillWritesTheFile) {
    const std::string path = root.path() + "progress.plist";
    files_->setWriteFailureForTesting(FileUtils::WriteStep::StartWriteback);
    LogCapture log;
    EXPECT_TRUE(files_->writeFileAtomically(path, std::string("new content")));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(readText(path), "new content");
    EXPECT_EQ(leftovers(root.path(), "progress.plist").size(), 2u);  // only first/ and second/
}

// Uses real obstacles instead of forced ones: a parent directory that does not exist, which the
// write does not create, and a directory standing at the target's own path, whose content must
// survive.
TEST_F(FileUtilsTest, RealWriteFailuresAreReportedAndLeaveNothingBehind) {
    const std::string missingDirectory = root.path() + "absent/file.plist";
    const std::string directoryInTheWay = root.path() + "second";
    writeText(directoryInTheWay + "/inside.txt", "x");
    for (const std::string& path : {missingDirectory, directoryInTheWay}) {
        LogCapture log;
        EXPECT_FALSE(files_->writeFileAtomically(path, std::string("bytes"))) << path;
        EXPECT_EQ(log.lines.size(), 1u) << path;
    }
    EXPECT_EQ(readText(directoryInTheWay + "/inside.txt"), "x");
    // Nothing is left out of this count, so 2 means just first/ and second/: no temporary file and
    // no new absent/.
    EXPECT_EQ(leftovers(root.path(), "").size(), 2u);
}

TEST_F(FileUtilsTest, RemoveFileAndCreateDirectory) {
    const std::string path = root.path() + "gone.txt";
    writeText(path, "x");
    EXPECT_TRUE(files_->removeFile(path));
    LogCapture log;
    // Removing what is not there returns false but is no error, so nothing is logged.
    EXPECT_FALSE(files_->removeFile(path));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(files_->createDirectory(root.path() + "a/b/c"));
    // A directory that already exists counts as success, so callers need not check first.
    EXPECT_TRUE(files_->createDirectory(root.path() + "a/b/c"));
    writeText(root.path() + "blocker", "a file, not a folder");
    EXPECT_FALSE(files_->createDirectory(root.path() + "blocker/sub"));
    // The capture was still empty after the second removal, and so this one line belongs to the
    // directory that a plain file blocks.
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace

// The browser host stores the data directory after each change it hears of: every save and removal
// that changed the files, and nothing that left them as they were.
TEST_F(FileUtilsTest, TheChangeListenerHearsOfEverySaveAndRemovalThatChangedFiles) {
    int changes = 0;
    files_->setChangeListener([&changes] { ++changes; });
    const std::string path = root.path() + "progress.plist";
    EXPECT_TRUE(files_->writeFileAtomically(path, std::string("one")));
    // A batch counts as one change. The 3 is the length of "two" in bytes.
    EXPECT_TRUE(files_->writeFilesAtomically({{path, "two", 3, true}}));
    EXPECT_EQ(changes, 2);
    files_->setWriteFailureForTesting(FileUtils::WriteStep::Sync);
    {
        LogCapture log;
        // The forced sync failure leaves the old file in place, so the count stays at 2.
        EXPECT_FALSE(files_->writeFileAtomically(path, std::string("three")));
    }
    files_->setWriteFailureForTesting(std::nullopt);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(files_->removeFile(path));
    EXPECT_FALSE(files_->removeFile(path));  // nothing there any more: nothing changed
    EXPECT_EQ(changes, 3);
    // TearDown does not reset the listener, and this one refers to the local `changes`. Left in
    // place, it would be called by a later test's write after that variable is gone.
    files_->setChangeListener({});
}
