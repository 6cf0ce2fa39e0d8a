#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"

// The enciphered form of one saved file's dictionary, kept from one save to the next. Nearly every
// entry of a progress file is the same from one save to the next, and the file cipher turns the same
// text into the same cipher text, so only the entries that changed are enciphered again.
class SealedDictionaryCache {
public:
    // What CommonFunction::encryptDictionary(plain) gives: every key and text value enciphered with the
    // file cipher key, in the same order. Kept by the cache, and changed by its next call.
    const engine::Dictionary* seal(const engine::Dictionary* plain);

private:
    // A text entry as last sealed: the plain key and value, and the key as enciphered.
    struct Entry {
        std::string key;
        std::string value;
        std::string sealedKey;
    };
    // Enciphers all of `plain` afresh.
    void rebuild(const engine::Dictionary* plain);

    std::vector<Entry> entries_;
    engine::RefPtr<engine::Dictionary> sealed_;
    std::string cipherKey_;
};
