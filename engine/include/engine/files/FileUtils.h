#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Where files are: the writable directory, the resource root and the search paths that turn a file
// name into a full path, plus whole-file reads and atomic whole-file writes.
//
// Directory paths handed out always end in "/". Safe to call from worker threads (the texture loader
// reads files off the main thread).
class FileUtils {
public:
    // The steps of an atomic write, for tests that inject a failure at one of them. StartWriteback is
    // the request that starts writing the new bytes out before the syncs (a failure there is
    // ignored); Rename puts a file in place; KeepPrevious keeps the file it replaced as its previous
    // generation; KeepSpare retires the generation before that as the file's spare; SyncDirectory is
    // the one directory sync that makes the renames last; Remove is removeFile.
    enum class WriteStep {
        CreateTemporary,
        Write,
        StartWriteback,
        Sync,
        Rename,
        KeepPrevious,
        KeepSpare,
        SyncDirectory,
        Remove
    };
    // What an injected fault does at a step: nothing, a failure (errno as the hook sets it; a failed
    // Write first writes half the bytes, as a full disk does), or a crash: the write stops there and
    // leaves everything as a killed process would.
    enum class WriteFault { None, Fail, Crash };
    using WriteFaultHook = std::function<WriteFault(WriteStep step, const std::string& path, int& error)>;
    // Asked before every read of a file: true makes the read fail with `error` (EACCES by default), as
    // a file the process may not read does (tests run as root, which reads any file).
    using ReadFaultHook = std::function<bool(const std::string& path, int& error)>;

    // How a capped whole-file read ended.
    enum class ReadResult {
        Read,        // the content is the whole file
        Missing,     // no file of that name
        Unreadable,  // there is one, but it cannot be read (permissions, an I/O error, not a file)
        TooLarge     // longer than the reader's cap: nothing was read
    };
    // Cap of the plain whole-file reads (getStringFromFile, getDataFromFile); readers of outside
    // input choose a tighter one.
    static constexpr std::size_t kMostWholeFileBytes = 256u << 20;

    // One file of a save of several files.
    struct FileToWrite {
        std::string path;  // a full path
        const void* bytes;
        std::size_t size;
        // Keep the file being replaced as previousGenerationPath(path), so that damage to the new one
        // still leaves the one before.
        bool keepPrevious = false;
    };

    // The one instance of the process.
    static FileUtils* getInstance();

    // Sets the directory where the game may write (the host calls it at start). Creates it when missing;
    // logs one line when that fails. A relative directory is taken from the current directory. Removes
    // what interrupted writes left there and syncs it once when it holds spares of earlier saves.
    void setWritablePath(const std::string& directory);
    // The writable directory with a trailing slash; the current directory until the host sets one.
    std::string getWritablePath() const;

    // Sets the folder against which relative search paths are resolved (default: the current directory).
    void setResourceRoot(const std::string& directory);
    std::string getResourceRoot() const;

    // Replaces the search paths, keeping their order. Relative ones are resolved against the resource
    // root; each gets a trailing slash. With no search paths, the resource root alone is searched.
    // Purges the lookup cache.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Appends one search path (resolved like setSearchPaths). Purges the lookup cache.
    void addSearchPath(const std::string& path);
    // The resolved search paths in order, each with a trailing slash.
    std::vector<std::string> getSearchPaths() const;

    // The full path of `filename`: an absolute name as it stands; otherwise the first search path that
    // holds a regular file of that name. Results are cached until purgeCachedEntries(). A name found
    // nowhere is returned unchanged and logged once (until the next purge).
    std::string fullPathForFilename(const std::string& filename);
    // The full path of `filename` in the folder of `relativeToFile` when it is there, otherwise
    // fullPathForFilename(filename). Used for files that name their companions (a sheet's texture).
    std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeToFile);
    // Forgets every cached lookup (after files have been added or search paths changed on disk).
    void purgeCachedEntries();

    // Whether `filename` (absolute, or found through the search paths) is a regular file. Never logs.
    bool isFileExist(const std::string& filename);
    // Whether `path` (absolute, or relative to the current directory) is a directory.
    bool isDirectoryExist(const std::string& path) const;

    // The whole file as text (bytes as they stand, zero bytes included). Empty on failure; `ok`, when
    // given, tells failure (false) from an empty file (true). A failure logs one line.
    std::string getStringFromFile(const std::string& filename, bool* ok = nullptr);
    // The whole file as bytes; like getStringFromFile.
    std::vector<std::uint8_t> getDataFromFile(const std::string& filename, bool* ok = nullptr);
    // Reads `filename` (absolute, or found through the search paths) whole into `content` when it
    // holds at most `mostBytes` bytes; a larger file is refused before anything is read. `content` is
    // empty unless the result is Read; `error`, when given, gets the errno of an Unreadable file.
    // Never logs: the caller knows what the file is and what a failure means.
    ReadResult readFile(const std::string& filename, std::string& content, std::size_t mostBytes,
                        int* error = nullptr);
    ReadResult readFile(const std::string& filename, std::vector<std::uint8_t>& content,
                        std::size_t mostBytes, int* error = nullptr);

    // Replaces the file at `path` (a full path) with `size` bytes: writes a temporary file in the same
    // directory, flushes and syncs it, renames it over the old one and syncs the directory. On any
    // failure the previous file stays whole, the temporary is removed, one line is logged and the
    // result is false.
    bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size);
    // Replaces several files, each atomically: the new bytes of every file are written, their
    // writeback started, and each synced (fdatasync) in turn, all before any rename, so that a failure
    // there changes nothing; then, in order, each file is put in place. A file that keeps its previous
    // generation is swapped with its new bytes in one step, the file it replaced swapped with its
    // previous generation, and the one before that retired as the file's spare ".NAME.spare", whose
    // blocks the next save of the file writes over once the directory has been synced (where files
    // cannot be swapped, the previous generation is kept by a hard link instead, or by a copy where
    // there are no hard links either). One
    // sync per directory ends the save. A kill or a power cut at any point leaves each file whole, old
    // or new, and a previous generation of it whole. False, with one log line, on any failure; files
    // put in place before it stay new.
    bool writeFilesAtomically(const std::vector<FileToWrite>& files);
    // Where writeFilesAtomically keeps the previous generation of `path`.
    static std::string previousGenerationPath(const std::string& path) { return path + ".bak"; }
    // Removes the temporaries that writes interrupted by a kill left in `directory` (a full path with
    // a trailing slash); returns how many were removed. setWritablePath does it for its directory.
    int removeInterruptedWrites(const std::string& directory);
    bool writeFileAtomically(const std::string& path, const std::string& bytes) {
        return writeFileAtomically(path, bytes.data(), bytes.size());
    }
    bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        return writeFileAtomically(path, bytes.data(), bytes.size());
    }

    // Removes the file at `path`. Returns whether it is gone (false, with a log line, when it could
    // not be removed; false without one when there was nothing to remove).
    bool removeFile(const std::string& path);
    // Creates the directory at `path` and its missing parents. Returns whether it exists afterwards.
    bool createDirectory(const std::string& path);

    // Calls `listener` after every atomic write that succeeded and every removal, on the thread that
    // made it: for a host whose files live in memory until it stores them (the browser keeps them in
    // IndexedDB). Empty: none.
    void setChangeListener(std::function<void()> listener);

    // Tests only: makes the next atomic writes fail at `step` (nothing: no injected failure).
    void setWriteFailureForTesting(std::optional<WriteStep> step);
    // Tests only: asks `hook` before every step of every atomic write (empty: no injected faults).
    void setWriteFaultHookForTesting(WriteFaultHook hook);
    // Tests only: asks `hook` before every whole-file read (empty: no injected faults).
    void setReadFaultHookForTesting(ReadFaultHook hook);

private:
    FileUtils();
    // Rebuilds the resolved search paths from the requested ones and purges the cache (mutex held).
    void resolveSearchPaths();
    std::string lookUp(const std::string& filename, bool logMissing);
    template <typename Container>
    ReadResult readCapped(const std::string& filename, Container& content, std::size_t mostBytes, int* error);
    template <typename Container>
    void readInto(const std::string& filename, Container& content, bool* ok);
    // Whether `spare` may be written over, forgetting it: the next save that keeps it trusts it again.
    bool takeTrustedSpare(const std::string& spare);
    // Syncs `directory` once when it holds spares, and trusts them then (setWritablePath does it).
    void trustSparesIn(const std::string& directory);

    mutable std::mutex mutex_;
    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> requestedSearchPaths_;
    std::vector<std::string> searchPaths_;
    std::unordered_map<std::string, std::string> fullPathCache_;
    std::unordered_set<std::string> loggedMissing_;
    WriteFaultHook faultHook_;
    ReadFaultHook readFaultHook_;
    std::function<void()> changeListener_;
    // Spares found at start or retired by a save, whose directory has been synced since.
    std::unordered_set<std::string> trustedSpares_;
};

}  // namespace engine
