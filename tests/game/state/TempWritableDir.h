/*
 * Points the engine's shared FileUtils at a newly made directory before each test and deletes it
 * afterwards; derived fixtures call this SetUp() first and this TearDown() last.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/FileUtils.h"

// A fresh writable directory for each test, removed afterwards; the engine writes there meanwhile.
class TempWritableDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "reef-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // path() joins by plain concatenation, so the slash belongs here; mkdtemp has already
        // filled in the X's of pattern.
        directory_ = pattern + "/";
        engine::FileUtils::getInstance()->setWritablePath(directory_);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
        std::filesystem::remove_all(directory_);
    }

    std::string path(const std::string& name) const { return directory_ + name; }

    std::string directory_;
};
