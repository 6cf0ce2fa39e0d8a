#pragma once

#include <string>

#include "engine/files/FileUtils.h"
#include "support/ScratchDirectory.h"

// A fresh folder for one test's sound files, searched by FileUtils while the test runs.
class AudioTestDirectory {
public:
    AudioTestDirectory() { engine::FileUtils::getInstance()->setSearchPaths({folder_.path()}); }
    ~AudioTestDirectory() { engine::FileUtils::getInstance()->setSearchPaths({}); }
    AudioTestDirectory(const AudioTestDirectory&) = delete;
    AudioTestDirectory& operator=(const AudioTestDirectory&) = delete;

    // The full path of `name` in the folder.
    std::string file(const std::string& name) const { return folder_.path() + name; }

private:
    ScratchDirectory folder_;
};
