#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// Reads the regular file at `path` whole when it holds at most `mostBytes` bytes.
template <typename Container>
FileUtils::ReadResult readWholeFile(const std::string& path, Container& content, std::size_t mostBytes,
                                    int& error) {
    using ReadResult = FileUtils::ReadResult;
    content.clear();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat info {};
    ReadResult result = ReadResult::Read;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        result = ReadResult::Unreadable;
    } else if (static_cast<std::uint64_t>(info.st_size) > mostBytes) {
        result = ReadResult::TooLarge;
    } else {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        // The size is a hint only: a file may grow or shrink while it is read, but never past the cap.
        for (;;) {
            if (filled == content.size()) {
                if (filled == mostBytes + 1) {
                    result = ReadResult::TooLarge;
                    break;
                }
                content.resize(std::min(content.size() + 4096, mostBytes + 1));
            }
            const ssize_t got =
                ::read(descriptor, reinterpret_cast<char*>(&content[0]) + filled, content.size() - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                error = errno;
                result = ReadResult::Unreadable;
                break;
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        content.resize(filled);
    }
    ::close(descriptor);
    if (result != ReadResult::Read) {
        content.clear();
    }
    return result;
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        writablePath_ = path;
        trustedSpares_.clear();
    }
    removeInterruptedWrites(path);
    trustSparesIn(path);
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

FileUtils::ReadResult FileUtils::readFile(const std::string& filename, std::string& content,
                                          std::size_t mostBytes, int* error) {
    return readCapped(filename, content, mostBytes, error);
}

FileUtils::ReadResult FileUtils::readFile(const std::string& filename, std::vector<std::uint8_t>& content,
                                          std::size_t mostBytes, int* error) {
    return readCapped(filename, content, mostBytes, error);
}

template <typename Container>
FileUtils::ReadResult FileUtils::readCapped(const std::string& filename, Container& content,
                                            std::size_t mostBytes, int* error) {
    content.clear();
    int readError = 0;
    ReadResult result = ReadResult::Missing;
    if (!filename.empty()) {
        const std::string path = lookUp(filename, false);
        ReadFaultHook hook;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hook = readFaultHook_;
        }
        readError = EACCES;
        if (hook && isRegularFile(path) && hook(path, readError)) {
            result = ReadResult::Unreadable;
        } else {
            readError = 0;
            result = readWholeFile(path, content, mostBytes, readError);
        }
    }
    if (error) {
        *error = readError;
    }
    return result;
}

template <typename Container>
void FileUtils::readInto(const std::string& filename, Container& content, bool* ok) {
    int error = 0;
    const ReadResult result = readCapped(filename, content, kMostWholeFileBytes, &error);
    if (result == ReadResult::TooLarge) {
        log("cannot read file %s: larger than %zu bytes", filename.c_str(), kMostWholeFileBytes);
    } else if (result != ReadResult::Read) {
        log("cannot read file %s", filename.c_str());
    }
    if (ok) {
        *ok = result == ReadResult::Read;
    }
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    return writeFilesAtomically({{path, bytes, size, false}});
}

namespace {

constexpr char kTemporaryMark[] = ".tmp-";
constexpr std::size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;
constexpr std::size_t kTemporaryRandomLength = 6;  // mkstemp's XXXXXX

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// ".<name><suffix>" beside the file, so that renames stay in one directory.
std::string hiddenNameBeside(const std::string& path, const std::string& suffix) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return directoryOf(path) + "." + name + suffix;
}

// ".<name>.tmp-XXXXXX", for mkstemp.
std::string temporaryPatternFor(const std::string& path) {
    return hiddenNameBeside(path, kTemporaryMark + std::string(kTemporaryRandomLength, 'X'));
}

constexpr char kSpareMark[] = ".spare";

// ".<name>.spare": a retired generation of a file that keeps its previous one, whose blocks the next
// save of the file writes over instead of allocating new ones and freeing old ones.
std::string sparePathFor(const std::string& path) {
    return hiddenNameBeside(path, kSpareMark);
}

bool isSpareName(const std::string& name) {
    const std::size_t tail = sizeof kSpareMark - 1;
    return name.size() > tail + 1 && name[0] == '.' &&
           name.compare(name.size() - tail, tail, kSpareMark) == 0;
}

bool isInterruptedWriteName(const std::string& name) {
    const std::size_t tail = kTemporaryMarkLength + kTemporaryRandomLength;
    return name.size() > tail + 1 && name[0] == '.' &&
           name.compare(name.size() - tail, kTemporaryMarkLength, kTemporaryMark) == 0;
}

// Swaps the files at `a` and `b` in one step. False, with errno set, when it cannot: ENOENT when one
// is missing; see cannotExchangeHere for systems and file systems without the call.
bool exchangeFiles(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    errno = ENOSYS;
    return false;
#endif
}

// Whether a failed link() says that the file system has no hard links at all (FAT refuses with
// EPERM; the browser's in-memory file system with EMLINK), rather than that this one link failed.
bool hasNoHardLinks(int error) {
    return error == EPERM || error == EMLINK || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Copies the file at `from` whole to the new file `to` (rw-r--r--) and syncs it. False, with errno
// set, when it cannot; what it made of `to` is then removed.
bool copyWholeFile(const std::string& from, const std::string& to) {
    const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        return false;
    }
    const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool copied = target >= 0;
    char buffer[16384];
    for (ssize_t got = 0; copied && (got = ::read(source, buffer, sizeof buffer)) != 0;) {
        copied = got > 0 && writeAll(target, buffer, static_cast<std::size_t>(got));
    }
    copied = copied && ::fdatasync(target) == 0;
    const int error = errno;
    ::close(source);
    if (target >= 0) {
        copied = ::close(target) == 0 && copied;
        if (!copied) {
            ::unlink(to.c_str());
        }
    }
    errno = copied ? 0 : error;
    return copied;
}

bool cannotExchangeHere(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

enum class StepResult { Done, Failed, Crashed };

// One file of a save on its way: where its new bytes are written (a fresh temporary, or its spare
// written over), cleared once nothing is left there to clean up.
struct Replacement {
    std::string temporary;
    int descriptor = -1;
    bool replacesRegularFile = false;
};

}  // namespace

void FileUtils::trustSparesIn(const std::string& directory) {
    std::vector<std::string> spares;
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code typeError;
        if (isSpareName(entry->path().filename().string()) && entry->is_regular_file(typeError)) {
            spares.push_back(entry->path().string());
        }
    }
    if (spares.empty()) {
        return;
    }
    // A run before this one may have retired them without the directory sync that follows: once the
    // directory is synced, what it names on disk is what it names now.
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (synced) {
        std::lock_guard<std::mutex> lock(mutex_);
        trustedSpares_.insert(spares.begin(), spares.end());
    }
}

bool FileUtils::takeTrustedSpare(const std::string& spare) {
    std::lock_guard<std::mutex> lock(mutex_);
    return trustedSpares_.erase(spare) > 0;
}

bool FileUtils::writeFilesAtomically(const std::vector<FileToWrite>& files) {
    WriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hook = faultHook_;
    }
    // Tests inject a fault before the real call, so that nothing of a failed step happens.
    const auto faultAt = [&hook](WriteStep step, const std::string& path) {
        if (!hook) {
            return WriteFault::None;
        }
        int error = EIO;
        const WriteFault fault = hook(step, path, error);
        if (fault == WriteFault::Fail) {
            errno = error;
        }
        return fault;
    };
    std::string failedPath;
    const char* failedStep = nullptr;
    int failedErrno = 0;
    const auto fail = [&](const std::string& path, const char* step) {
        failedPath = path;
        failedStep = step;
        failedErrno = errno;
        return StepResult::Failed;
    };

    // Opens the file's spare to be written over, when the directory has been synced since it was
    // retired or found at start (so that no name but its own can, even after a power cut, lead to
    // those blocks) and it still has no other name.
    const auto openTrustedSpare = [&](const FileToWrite& file, Replacement& replacement) {
        const std::string spare = sparePathFor(file.path);
        if (!file.keepPrevious || !takeTrustedSpare(spare)) {
            return false;
        }
        const int descriptor = ::open(spare.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (descriptor >= 0 && ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_nlink == 1) {
            replacement.temporary = spare;
            replacement.descriptor = descriptor;
            return true;
        }
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return false;
    };

    // Writes one file's new bytes whole; the descriptor stays open for the sync.
    const auto writeTemporary = [&](const FileToWrite& file, Replacement& replacement) {
        WriteFault fault = faultAt(WriteStep::CreateTemporary, file.path);
        if (fault == WriteFault::Crash) {
            return StepResult::Crashed;
        }
        if (fault == WriteFault::Fail) {
            return fail(file.path, "creating a temporary file");
        }
        if (!openTrustedSpare(file, replacement)) {
            std::string temporary = temporaryPatternFor(file.path);
            const int descriptor = ::mkstemp(temporary.data());
            if (descriptor < 0) {
                return fail(file.path, "creating a temporary file");
            }
            replacement.temporary = temporary;
            replacement.descriptor = descriptor;
        }
        // Keep the permissions of the file being replaced, but always let the owner read and write
        // it: a file the game cannot read back would be lost on the next launch. A new file gets the
        // usual rw-r--r--.
        struct stat previous {};
        const bool replacesFile = ::stat(file.path.c_str(), &previous) == 0;
        replacement.replacesRegularFile = replacesFile && S_ISREG(previous.st_mode);
        ::fchmod(replacement.descriptor,
                 replacesFile ? ((previous.st_mode & 0777) | S_IRUSR | S_IWUSR) : 0644);
        fault = faultAt(WriteStep::Write, file.path);
        if (fault != WriteFault::None) {
            // A full disk takes part of the bytes before it refuses the rest.
            const int error = errno;
            writeAll(replacement.descriptor, static_cast<const char*>(file.bytes), file.size / 2);
            errno = error;
            return fault == WriteFault::Crash ? StepResult::Crashed : fail(file.path, "writing");
        }
        // A spare is written over from its start and cut to the new size.
        if (::lseek(replacement.descriptor, 0, SEEK_END) > static_cast<off_t>(file.size) &&
            ::ftruncate(replacement.descriptor, static_cast<off_t>(file.size)) != 0) {
            return fail(file.path, "writing");
        }
        if (::lseek(replacement.descriptor, 0, SEEK_SET) != 0 ||
            !writeAll(replacement.descriptor, static_cast<const char*>(file.bytes), file.size)) {
            return fail(file.path, "writing");
        }
        return StepResult::Done;
    };

    // Starts the writeback of every file's new bytes before waiting for any, so that the device gets
    // the data of the whole save at once and the later syncs mostly find it written. Only a head
    // start: the sync of each is what makes it last, so a refusal here changes nothing.
    const auto startWriteback = [&](const std::vector<Replacement>& replacements) {
        for (std::size_t i = 0; i < replacements.size(); ++i) {
            const WriteFault fault = faultAt(WriteStep::StartWriteback, files[i].path);
            if (fault == WriteFault::Crash) {
                return StepResult::Crashed;
            }
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)  // the browser's files are in memory
            if (fault == WriteFault::None) {
                ::sync_file_range(replacements[i].descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
            }
#endif
        }
        return StepResult::Done;
    };

    // Syncs every file's new bytes (fdatasync: the data and the size, all a rename needs) before any
    // rename, so that a failure here changes nothing; one after the other on this thread, since a
    // thread per file costs more than the waits it would overlap.
    const auto syncTemporaries = [&](const std::vector<Replacement>& replacements) {
        for (std::size_t i = 0; i < replacements.size(); ++i) {
            const WriteFault fault = faultAt(WriteStep::Sync, files[i].path);
            if (fault == WriteFault::Crash) {
                return StepResult::Crashed;
            }
            if (fault == WriteFault::Fail || ::fdatasync(replacements[i].descriptor) != 0) {
                return fail(files[i].path, "syncing");
            }
        }
        return StepResult::Done;
    };

    const auto logNotKept = [](const std::string& path, int error) {
        // The new file matters more than the old one: the save goes on without it.
        log("cannot keep the previous generation of %s (%s); it is replaced without one", path.c_str(),
            std::strerror(error));
    };

    // Where files cannot be swapped in one step: the file at `path` is kept as its previous
    // generation by a second name, made under a temporary name (borrowing the random part of the new
    // file's temporary) and renamed over the generation before, so that the file and a previous
    // generation of it are whole at every instant.
    const auto keepByLink = [&](const std::string& path, const std::string& temporary) {
        const WriteFault fault = faultAt(WriteStep::KeepPrevious, path);
        if (fault == WriteFault::Crash) {
            return StepResult::Crashed;
        }
        const std::string previous = previousGenerationPath(path);
        std::string secondName = temporaryPatternFor(previous);
        secondName.replace(secondName.size() - kTemporaryRandomLength, kTemporaryRandomLength, temporary,
                           temporary.size() - kTemporaryRandomLength, kTemporaryRandomLength);
        if (fault == WriteFault::None) {
            // Where there are no hard links either, the second name is a copy made whole first.
            const bool named = ::link(path.c_str(), secondName.c_str()) == 0 ||
                               (hasNoHardLinks(errno) && copyWholeFile(path, secondName));
            if (!named) {
                if (errno == ENOENT) {
                    return StepResult::Done;  // nothing saved yet, nothing to keep
                }
            } else if (::rename(secondName.c_str(), previous.c_str()) == 0) {
                // When the generation kept is the file itself already (a save stopped between keeping
                // and renaming), the rename succeeds without doing anything: the second name goes.
                ::unlink(secondName.c_str());
                return StepResult::Done;
            }
        }
        const int error = errno;
        ::unlink(secondName.c_str());
        logNotKept(path, error);
        return StepResult::Done;
    };

    // After the new file has been swapped in, `replacement` holds the file it replaced: that becomes
    // the previous generation, swapped with the one before, which is retired as the spare.
    std::vector<std::string> retiredSpares;
    const auto keepReplaced = [&](const FileToWrite& file, Replacement& replacement) {
        WriteFault fault = faultAt(WriteStep::KeepPrevious, file.path);
        if (fault == WriteFault::Crash) {
            return StepResult::Crashed;
        }
        const std::string previous = previousGenerationPath(file.path);
        if (fault == WriteFault::Fail || !exchangeFiles(replacement.temporary, previous)) {
            if (fault == WriteFault::None && errno == ENOENT &&
                ::rename(replacement.temporary.c_str(), previous.c_str()) == 0) {
                replacement.temporary.clear();  // the first generation kept: no spare yet
                return StepResult::Done;
            }
            logNotKept(file.path, errno);
        }
        fault = faultAt(WriteStep::KeepSpare, file.path);
        if (fault == WriteFault::Crash) {
            return StepResult::Crashed;
        }
        const std::string spare = sparePathFor(file.path);
        if (fault == WriteFault::Fail ||
            (replacement.temporary != spare && ::rename(replacement.temporary.c_str(), spare.c_str()) != 0)) {
            ::unlink(replacement.temporary.c_str());  // no spare: the next save writes a new temporary
        } else {
            retiredSpares.push_back(spare);
        }
        replacement.temporary.clear();
        return StepResult::Done;
    };

    // Puts one file's new bytes in its place.
    const auto putInPlace = [&](const FileToWrite& file, Replacement& replacement) {
        const WriteFault fault = faultAt(WriteStep::Rename, file.path);
        if (fault == WriteFault::Crash) {
            return StepResult::Crashed;
        }
        if (file.keepPrevious && replacement.replacesRegularFile) {
            if (fault == WriteFault::None && exchangeFiles(replacement.temporary, file.path)) {
                return keepReplaced(file, replacement);
            }
            if (!cannotExchangeHere(errno)) {
                return fail(file.path, "renaming");
            }
            if (keepByLink(file.path, replacement.temporary) == StepResult::Crashed) {
                return StepResult::Crashed;
            }
        } else if (fault == WriteFault::Fail) {
            return fail(file.path, "renaming");
        }
        if (::rename(replacement.temporary.c_str(), file.path.c_str()) != 0) {
            return fail(file.path, "renaming");
        }
        replacement.temporary.clear();
        return StepResult::Done;
    };

    std::vector<Replacement> replacements;
    StepResult result = StepResult::Done;
    for (const FileToWrite& file : files) {
        Replacement replacement;
        result = writeTemporary(file, replacement);
        if (!replacement.temporary.empty()) {
            replacements.push_back(replacement);
        }
        if (result != StepResult::Done) {
            break;
        }
    }
    if (result == StepResult::Done) {
        result = startWriteback(replacements);
    }
    if (result == StepResult::Done) {
        result = syncTemporaries(replacements);
    }
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (::close(replacements[i].descriptor) != 0 && result == StepResult::Done) {
            result = fail(files[i].path, "closing");
        }
    }
    for (std::size_t i = 0; result == StepResult::Done && i < files.size(); ++i) {
        result = putInPlace(files[i], replacements[i]);
    }
    if (result == StepResult::Crashed) {
        return false;  // a killed process cleans nothing up: start-up does
    }
    for (const Replacement& replacement : replacements) {
        if (!replacement.temporary.empty()) {
            ::unlink(replacement.temporary.c_str());
        }
    }
    if (result == StepResult::Failed) {
        log("cannot write %s: %s failed (%s); the previous file is kept", failedPath.c_str(), failedStep,
            std::strerror(failedErrno));
        return false;
    }
    // The renames last across a power cut only once the directory entries themselves are on disk:
    // one sync per directory, however many files the save replaced.
    std::vector<std::string> directories;
    for (const FileToWrite& file : files) {
        const std::string directory = directoryOf(file.path);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
            directories.push_back(directory);
        }
    }
    for (const std::string& directory : directories) {
        const WriteFault fault = faultAt(WriteStep::SyncDirectory, directory);
        if (fault == WriteFault::Crash) {
            return false;
        }
        const int descriptor =
            fault == WriteFault::Fail ? -1 : ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
        const int error = errno;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        if (!synced) {
            log("cannot sync the directory %s (%s): the files written may not outlast a power cut",
                directory.c_str(), std::strerror(error));
            return false;
        }
    }
    std::function<void()> changed;
    {
        // Only now is each retired spare named by nothing else on disk either.
        std::lock_guard<std::mutex> lock(mutex_);
        trustedSpares_.insert(retiredSpares.begin(), retiredSpares.end());
        changed = changeListener_;
    }
    if (changed) {
        changed();
    }
    return true;
}

void FileUtils::setChangeListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    changeListener_ = std::move(listener);
}

int FileUtils::removeInterruptedWrites(const std::string& directory) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code typeError;
        if (isInterruptedWriteName(name) && entry->is_regular_file(typeError) &&
            ::unlink(entry->path().c_str()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        log("removed %d temporary file(s) left in %s by an interrupted save", removed, directory.c_str());
    }
    return removed;
}

bool FileUtils::removeFile(const std::string& path) {
    WriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hook = faultHook_;
    }
    int error = EIO;
    const WriteFault fault = hook ? hook(WriteStep::Remove, path, error) : WriteFault::None;
    if (fault == WriteFault::Crash) {
        return false;
    }
    if (fault == WriteFault::Fail) {
        errno = error;
    }
    if (fault == WriteFault::None && ::unlink(path.c_str()) == 0) {
        std::function<void()> changed;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            changed = changeListener_;
        }
        if (changed) {
            changed();
        }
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
    WriteFaultHook hook;
    if (step) {
        hook = [failing = *step](WriteStep at, const std::string&, int&) {
            return at == failing ? WriteFault::Fail : WriteFault::None;
        };
    }
    setWriteFaultHookForTesting(std::move(hook));
}

void FileUtils::setWriteFaultHookForTesting(WriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    faultHook_ = std::move(hook);
}

void FileUtils::setReadFaultHookForTesting(ReadFaultHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    readFaultHook_ = std::move(hook);
}

}  // namespace engine
