#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/FileUtils.h"

// A fresh folder for one test's sound files, searched by FileUtils while the test runs.
class AudioTestDirectory {
public:
    AudioTestDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        engine::FileUtils::getInstance()->setSearchPaths({path_});
    }
    ~AudioTestDirectory() {
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(path_);
    }
    AudioTestDirectory(const AudioTestDirectory&) = delete;
    AudioTestDirectory& operator=(const AudioTestDirectory&) = delete;

    // The full path of `name` in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
