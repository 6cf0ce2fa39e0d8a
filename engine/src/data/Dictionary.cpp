/*
 * A string-keyed map that remembers insertion order. The entries sit in a vector in that order,
 * and a hash or tree index maps each key to its position there, so both must change together.
 * Reading from and writing to files is left to PropertyList.
 */
#include "engine/data/Dictionary.h"

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"

namespace engine {

Dictionary* Dictionary::create() {
    return static_cast<Dictionary*>((new Dictionary)->autorelease());
}

Dictionary* Dictionary::createWithContentsOfFile(const std::string& path) {
    RefPtr<Ref> root = PropertyList::readFile(path);
    if (!root) {
        // A file that cannot be read gives an empty dictionary, so callers never get null but
        // cannot tell it from an empty file by the result.
        return create();  // PropertyList has logged why
    }
    auto* dictionary = dynamic_cast<Dictionary*>(root.get());
    if (!dictionary) {
        log("property list %s: the root is not a dictionary", path.c_str());
        return create();
    }
    // The reader's objects are autoreleased already; hand out the pool's reference as create() does.
    return dictionary;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    // Storing null means removing the key, so no entry ever holds a null value.
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    const auto found = indexByKey_.find(key);
    if (found != indexByKey_.end()) {
        // Replacing a value keeps the entry's place in the order.
        entries_[found->second].value = object;
        return;
    }
    // The size before the push is the position the new entry will have, so the index is filled
    // first.
    indexByKey_.emplace(key, entries_.size());
    entries_.push_back({key, object});
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    const auto found = indexByKey_.find(key);
    return found == indexByKey_.end() ? nullptr : entries_[found->second].value.get();
}

String* Dictionary::valueForKey(const std::string& key) const {
    auto* string = dynamic_cast<String*>(objectForKey(key));
    // Never null: a missing key, or a value that is not a String, gives a fresh string that is not
    // stored in the dictionary.
    return string ? string : String::create("");
}

void Dictionary::removeObjectForKey(const std::string& key) {
    const auto found = indexByKey_.find(key);
    if (found == indexByKey_.end()) {
        return;
    }
    // Copied out because erasing the index entry on the next line invalidates `found`.
    const std::size_t removed = found->second;
    indexByKey_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
    // Entries behind the gap have moved down by one. With a, b, c at 0, 1, 2, removing b puts c at
    // 1, and its index must follow. Removal therefore takes time proportional to the entries
    // behind it.
    for (std::size_t index = removed; index < entries_.size(); ++index) {
        indexByKey_[entries_[index].key] = index;
    }
}

void Dictionary::removeAllObjects() {
    entries_.clear();
    indexByKey_.clear();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        keys.push_back(entry.key);
    }
    return keys;
}

bool Dictionary::writeToFile(const std::string& path) const {
    return PropertyList::writeFile(this, path);
}

}  // namespace engine
