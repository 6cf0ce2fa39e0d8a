#pragma once

#include <string>

// A fresh directory under the system's temporary folder, removed with everything in it at the end.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory's path with a trailing slash; empty (and the test failed) when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
