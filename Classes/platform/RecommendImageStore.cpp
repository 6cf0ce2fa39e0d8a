#include "platform/RecommendImageStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

const char* const RecommendImageStore::kFolderName = "promotion/";

std::string RecommendImageStore::folder() {
    return engine::FileUtils::getInstance()->getWritablePath() + kFolderName;
}

std::string RecommendImageStore::pathFor(const std::string& name) {
    return folder() + name;
}

bool RecommendImageStore::store(const std::string& name, const std::vector<char>& body) {
    scanIfNeeded();
    if (body.size() > kMostPictureBytes) {
        engine::log("cross-promotion: the picture %s of %zu bytes is larger than %zu; not stored",
                    name.c_str(), body.size(), kMostPictureBytes);
        return false;
    }
    // Only what the icon can show is worth the disk: the decoder logs what it refuses.
    engine::Image picture;
    if (!picture.loadEncoded(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(),
                             "cross-promotion picture " + name)) {
        return false;
    }
    std::vector<unsigned char> stored(body.begin(), body.end());
    stored.push_back(0);
    const auto old = find(name);
    if (old != pictures_.end()) {
        pictures_.erase(old);  // replaced: its bytes no longer count
    }
    makeRoomFor(stored.size(), name);
    if (!engine::FileUtils::getInstance()->createDirectory(scannedFolder_) ||
        !engine::FileUtils::getInstance()->writeFileAtomically(pathFor(name), stored.data(), stored.size())) {
        return false;
    }
    // The clock's count is wider than 64 bits where the C++ library keeps it so (the browser build's).
    pictures_.push_back(
        {name, stored.size(),
         static_cast<std::int64_t>(fs::file_time_type::clock::now().time_since_epoch().count())});
    return true;
}

void RecommendImageStore::markShown(const std::string& name) {
    scanIfNeeded();
    const auto picture = find(name);
    if (picture == pictures_.end()) {
        return;
    }
    const fs::file_time_type now = fs::file_time_type::clock::now();
    picture->lastShown = now.time_since_epoch().count();
    std::error_code error;
    fs::last_write_time(pathFor(name), now, error);  // the order of the next launch; no harm if it fails
}

void RecommendImageStore::setListedNames(std::set<std::string> names) {
    listedNames_ = std::move(names);
}

std::uintmax_t RecommendImageStore::totalBytes() {
    scanIfNeeded();
    std::uintmax_t total = 0;
    for (const Picture& picture : pictures_) {
        total += picture.bytes;
    }
    return total;
}

std::size_t RecommendImageStore::count() {
    scanIfNeeded();
    return pictures_.size();
}

void RecommendImageStore::setCapsForTesting(std::uintmax_t mostTotalBytes, std::size_t mostPictures) {
    mostTotalBytes_ = mostTotalBytes ? mostTotalBytes : kMostTotalBytes;
    mostPictures_ = mostPictures ? mostPictures : kMostPictures;
}

void RecommendImageStore::scanIfNeeded() {
    const std::string current = folder();
    if (current == scannedFolder_) {
        return;
    }
    scannedFolder_ = current;
    pictures_.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(current)) {
        return;
    }
    // A kill in the middle of storing a picture leaves its temporary behind.
    files->removeInterruptedWrites(current);
    std::error_code error;
    for (fs::directory_iterator entry(current, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code fileError;
        if (!entry->is_regular_file(fileError)) {
            continue;
        }
        const std::uintmax_t bytes = entry->file_size(fileError);
        const fs::file_time_type time = entry->last_write_time(fileError);
        if (!fileError) {
            pictures_.push_back({entry->path().filename().string(), bytes,
                                 static_cast<std::int64_t>(time.time_since_epoch().count())});
        }
    }
    // What an earlier build or tighter caps left over is trimmed at once.
    makeRoomFor(0, std::string());
}

void RecommendImageStore::makeRoomFor(std::uintmax_t bytes, const std::string& keep) {
    // First to go: pictures no app of the list uses any more, then the least recently shown.
    std::sort(pictures_.begin(), pictures_.end(), [this](const Picture& a, const Picture& b) {
        const bool aListed = listedNames_.count(a.name) > 0;
        const bool bListed = listedNames_.count(b.name) > 0;
        return aListed != bListed ? !aListed : a.lastShown < b.lastShown;
    });
    std::uintmax_t total = bytes;
    for (const Picture& picture : pictures_) {
        total += picture.bytes;
    }
    const std::size_t adding = bytes > 0 ? 1 : 0;
    auto next = pictures_.begin();
    while (next != pictures_.end() &&
           (total > mostTotalBytes_ || pictures_.size() + adding > mostPictures_)) {
        if (next->name == keep) {
            ++next;
            continue;
        }
        if (!engine::FileUtils::getInstance()->removeFile(scannedFolder_ + next->name) &&
            engine::FileUtils::getInstance()->isFileExist(scannedFolder_ + next->name)) {
            ++next;  // logged by removeFile; it still takes its room
            continue;
        }
        total -= next->bytes;
        next = pictures_.erase(next);
    }
}

std::vector<RecommendImageStore::Picture>::iterator RecommendImageStore::find(const std::string& name) {
    return std::find_if(pictures_.begin(), pictures_.end(),
                        [&name](const Picture& picture) { return picture.name == name; });
}
