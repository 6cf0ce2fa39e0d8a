#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string currentDirectory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return withTrailingSlash(error ? std::string(".") : current.string());
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads the regular file at `path` whole; false when it is missing, not a regular file or unreadable.
template <typename Container>
bool readWholeFile(const std::string& path, Container& content) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        // The size is a hint only: a file may grow or shrink while it is read.
        for (;;) {
            if (filled == content.size()) {
                content.resize(content.size() + 4096);
            }
            const ssize_t got =
                ::read(descriptor, reinterpret_cast<char*>(&content[0]) + filled, content.size() - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        content.resize(filled);
    }
    ::close(descriptor);
    if (!ok) {
        content.clear();
    }
    return ok;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : writablePath_(currentDirectory()), resourceRoot_(currentDirectory()) {
    resolveSearchPaths();
}

void FileUtils::setWritablePath(const std::string& directory) {
    std::string path = withTrailingSlash(isAbsolute(directory) ? directory : currentDirectory() + directory);
    std::error_code error;
    fs::create_directories(path, error);
    if (!fs::is_directory(path, error)) {
        log("cannot create the writable directory %s", path.c_str());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = path;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

void FileUtils::setResourceRoot(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_ = withTrailingSlash(isAbsolute(directory) ? directory : currentDirectory() + directory);
    resolveSearchPaths();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    requestedSearchPaths_ = paths;
    resolveSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    requestedSearchPaths_.push_back(path);
    resolveSearchPaths();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::resolveSearchPaths() {
    searchPaths_.clear();
    for (const std::string& path : requestedSearchPaths_) {
        searchPaths_.push_back(withTrailingSlash(isAbsolute(path) ? path : resourceRoot_ + path));
    }
    if (searchPaths_.empty()) {
        searchPaths_.push_back(resourceRoot_);  // stands in only while no search path is set
    }
    fullPathCache_.clear();
    loggedMissing_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    return lookUp(filename, true);
}

std::string FileUtils::lookUp(const std::string& filename, bool logMissing) {
    if (filename.empty() || isAbsolute(filename)) {
        return filename;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const auto cached = fullPathCache_.find(filename);
    if (cached != fullPathCache_.end()) {
        return cached->second;
    }
    for (const std::string& directory : searchPaths_) {
        const std::string candidate = directory + filename;
        if (isRegularFile(candidate)) {
            fullPathCache_.emplace(filename, candidate);
            return candidate;
        }
    }
    // Not cached: a file that appears later (a download) must be found then.
    if (logMissing && loggedMissing_.insert(filename).second) {
        log("file %s not found in the search paths", filename.c_str());
    }
    return filename;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeToFile) {
    if (isAbsolute(filename)) {
        return filename;
    }
    const std::size_t slash = relativeToFile.rfind('/');
    if (slash != std::string::npos) {
        const std::string besideIt = relativeToFile.substr(0, slash + 1) + filename;
        if (isRegularFile(besideIt)) {
            return besideIt;
        }
    }
    return fullPathForFilename(filename);
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    fullPathCache_.clear();
    loggedMissing_.clear();
}

bool FileUtils::isFileExist(const std::string& filename) {
    if (filename.empty()) {
        return false;
    }
    return isRegularFile(lookUp(filename, false));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileUtils::getStringFromFile(const std::string& filename, bool* ok) {
    std::string content;
    readInto(filename, content, ok);
    return content;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename, bool* ok) {
    std::vector<std::uint8_t> content;
    readInto(filename, content, ok);
    return content;
}

template <typename Container>
void FileUtils::readInto(const std::string& filename, Container& content, bool* ok) {
    const std::string path = lookUp(filename, false);
    const bool success = !filename.empty() && readWholeFile(path, content);
    if (!success) {
        log("cannot read file %s", filename.c_str());
    }
    if (ok) {
        *ok = success;
    }
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    std::optional<WriteStep> injected;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        injected = injectedFailure_;
    }
    // Tests inject a failure before the real call, so that nothing of the failed step happens.
    const auto injectedAt = [&](WriteStep step) {
        if (injected && *injected == step) {
            errno = EIO;
            return true;
        }
        return false;
    };
    const auto report = [&](const char* step) {
        log("cannot write %s: %s failed (%s); the previous file is kept", path.c_str(), step,
            std::strerror(errno));
        return false;
    };

    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = directory + "." + name + ".tmp-XXXXXX";

    const int descriptor = injectedAt(WriteStep::CreateTemporary) ? -1 : ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return report("creating a temporary file");
    }
    // Keep the permissions of the file being replaced; a new file gets the usual rw-r--r--.
    struct stat previous {};
    ::fchmod(descriptor, ::stat(path.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0644);

    const char* failedStep = nullptr;
    if (injectedAt(WriteStep::Write) || !writeAll(descriptor, static_cast<const char*>(bytes), size)) {
        failedStep = "writing";
    } else if (injectedAt(WriteStep::Sync) || ::fsync(descriptor) != 0) {
        failedStep = "syncing";
    }
    int savedErrno = errno;
    if (::close(descriptor) != 0 && !failedStep) {
        failedStep = "closing";
        savedErrno = errno;
    }
    if (!failedStep && (injectedAt(WriteStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0)) {
        failedStep = "renaming";
        savedErrno = errno;
    }
    if (failedStep) {
        ::unlink(temporary.c_str());
        errno = savedErrno;
        return report(failedStep);
    }
    // The rename lasts across a power cut only once the directory entry itself is on disk.
    const int directoryDescriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryDescriptor >= 0) {
        ::fsync(directoryDescriptor);
        ::close(directoryDescriptor);
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        log("cannot remove file %s (%s)", path.c_str(), std::strerror(errno));
    }
    return false;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (!fs::is_directory(path, error)) {
        log("cannot create directory %s", path.c_str());
        return false;
    }
    return true;
}

void FileUtils::setWriteFailureForTesting(std::optional<WriteStep> step) {
    std::lock_guard<std::mutex> lock(mutex_);
    injectedFailure_ = step;
}

}  // namespace engine
