#pragma once

#include <string>

#include "engine/base/RefPtr.h"

namespace engine {

class Dictionary;

// The persistent boolean store: named flags kept in the property-list file "UserDefault.plist" in the
// writable directory (see docs/formats.md, "Persistent boolean store"). Changes live in memory until
// flush(). The store follows the writable directory: when the host moves it, pending changes are written
// to the old file and the store is read again from the new one. Main thread only.
class UserDefault {
public:
    // The one store of the process.
    static UserDefault* getInstance();

    // The flag under `key`, or `defaultValue` when the store has none.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    // Sets the flag under `key` in memory; flush() makes it last.
    void setBoolForKey(const std::string& key, bool value);
    // Writes the store to its file atomically when something changed since the last flush.
    // Returns false (and logs one line) when the file could not be written; the change stays pending.
    bool flush();

    // The full path of the store's file in the current writable directory.
    std::string filePath() const;

private:
    UserDefault() = default;
    // Reads the store from the current writable directory when it is not loaded from there yet.
    void follow();

    RefPtr<Dictionary> values_;
    std::string loadedPath_;
    bool dirty_ = false;
};

}  // namespace engine
