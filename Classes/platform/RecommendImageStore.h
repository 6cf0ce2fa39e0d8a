#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The downloaded promotion pictures: a folder of their own inside the writable directory, so that no
// name a list sends can meet a file of the game, held within a total size and a count. When a new
// picture needs room, pictures of apps the current list no longer names go first, then the least
// recently shown. A body that does not decode as a picture is never stored. The order survives
// between launches as the files' modification times. Main thread only.
class RecommendImageStore {
public:
    // The folder inside the writable directory.
    static const char* const kFolderName;
    // The caps of the folder. The publisher's dozen apps take well under 1 MiB of icons and posters.
    static constexpr std::uintmax_t kMostTotalBytes = 32u << 20;
    static constexpr std::size_t kMostPictures = 64;
    // Longest picture stored, in bytes: a quarter of the folder, so that a few apps always fit.
    static constexpr std::size_t kMostPictureBytes = kMostTotalBytes / 4;

    // The folder's full path, with a trailing slash.
    static std::string folder();
    // Where a picture named `name` is stored (the name is not checked here).
    static std::string pathFor(const std::string& name);

    // Stores `body` (followed by one zero byte, as the cache has always kept it) as `name`, making
    // room first. False, with one log line, when it is larger than kMostPictureBytes, does not decode
    // as a picture, or cannot be written.
    bool store(const std::string& name, const std::vector<char>& body);
    // `name` was just shown: it goes last in the order of eviction.
    void markShown(const std::string& name);
    // The picture names the current list refers to; the others are evicted first.
    void setListedNames(std::set<std::string> names);

    // What the folder holds now, as the store knows it.
    std::uintmax_t totalBytes();
    std::size_t count();

    // Tests only: other caps (zero: the default).
    void setCapsForTesting(std::uintmax_t mostTotalBytes, std::size_t mostPictures);

private:
    struct Picture {
        std::string name;
        std::uintmax_t bytes = 0;
        std::int64_t lastShown = 0;  // file time ticks
    };
    // Reads the folder when it has not been read yet or the writable directory changed.
    void scanIfNeeded();
    // Removes pictures until one of `bytes` more fits within both caps (never `keep`).
    void makeRoomFor(std::uintmax_t bytes, const std::string& keep);
    std::vector<Picture>::iterator find(const std::string& name);

    std::string scannedFolder_;
    std::vector<Picture> pictures_;
    std::set<std::string> listedNames_;
    std::uintmax_t mostTotalBytes_ = kMostTotalBytes;
    std::size_t mostPictures_ = kMostPictures;
};
