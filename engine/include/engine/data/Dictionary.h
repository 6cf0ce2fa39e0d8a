#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class String;

// Ref objects under text keys, kept in insertion order: a key set again keeps its first place.
// The dictionary holds a reference on each value. Its file form is an XML property list (PropertyList).
// Iterate with `for (const Dictionary::Entry& entry : *dictionary)`; do not change it while iterating.
// Main thread only, like every autoreleased object.
class Dictionary : public Ref {
public:
    struct Entry {
        std::string key;
        RefPtr<Ref> value;
    };
    using Storage = std::vector<Entry>;

    // An empty dictionary. Never returns nullptr.
    static Dictionary* create();
    // The root dictionary of the property-list file at `path` (a full path, or a name resolved through
    // the search paths). When the file is missing, unreadable, malformed, truncated, declares entities or
    // has a root that is not a dictionary, returns an empty dictionary (never nullptr) and logs one line
    // naming the file.
    static Dictionary* createWithContentsOfFile(const std::string& path);

    // Stores `object` (retained) under `key`, replacing a previous value in its place.
    // A null object removes the key.
    void setObject(Ref* object, const std::string& key);
    // The value under `key`, or nullptr when there is none.
    Ref* objectForKey(const std::string& key) const;
    // The String under `key`; an empty String (never nullptr) when the key is absent or its value is not
    // a String.
    String* valueForKey(const std::string& key) const;
    // Removes `key` and its value; an absent key is ignored.
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    // The keys in insertion order.
    std::vector<std::string> allKeys() const;
    std::size_t count() const { return entries_.size(); }

    // Writes this dictionary as an XML property list to `path` (a full path), atomically: on failure
    // the previous file is left whole and one line is logged. Returns whether the file was written.
    bool writeToFile(const std::string& path) const;

    Storage::const_iterator begin() const { return entries_.begin(); }
    Storage::const_iterator end() const { return entries_.end(); }

private:
    Dictionary() = default;

    Storage entries_;
    std::unordered_map<std::string, std::size_t> indexByKey_;
};

}  // namespace engine
