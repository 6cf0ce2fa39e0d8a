#include "state/SealedDictionaryCache.h"

#include "Common/CommonFunction.h"
#include "engine/data/String.h"
#include "state/CryptoAes.h"
#include "state/GameSettings.h"

const engine::Dictionary* SealedDictionaryCache::seal(const engine::Dictionary* plain) {
    const std::string& cipherKey = GameSettings::shared().getFileCipherKey();
    if (!sealed_ || !plain || cipherKey != cipherKey_) {
        rebuild(plain);
        return sealed_.get();
    }
    // Entries keep their order, and new ones come last: the same key at the same place is the same
    // entry, and any other difference (an entry gone or moved) seals everything afresh.
    std::size_t at = 0;
    for (const engine::Dictionary::Entry& entry : *plain) {
        const auto* text = dynamic_cast<const engine::String*>(entry.value.get());
        if (!text) {
            continue;
        }
        if (at == entries_.size()) {
            entries_.push_back({entry.key, text->getString(), CryptoAes::encodeAES(entry.key, cipherKey)});
            sealed_->setObject(engine::String::create(CryptoAes::encodeAES(text->getString(), cipherKey)),
                               entries_.back().sealedKey);
        } else if (entries_[at].key != entry.key) {
            rebuild(plain);
            return sealed_.get();
        } else if (entries_[at].value != text->getString()) {
            entries_[at].value = text->getString();
            sealed_->setObject(engine::String::create(CryptoAes::encodeAES(text->getString(), cipherKey)),
                               entries_[at].sealedKey);
        }
        ++at;
    }
    if (at != entries_.size()) {
        rebuild(plain);
    }
    return sealed_.get();
}

void SealedDictionaryCache::rebuild(const engine::Dictionary* plain) {
    cipherKey_ = GameSettings::shared().getFileCipherKey();
    sealed_ = CommonFunction::encryptDictionary(plain);
    entries_.clear();
    if (!plain) {
        return;
    }
    // The sealed dictionary holds the text entries of `plain` in its order, each under its sealed key.
    auto sealed = sealed_->begin();
    for (const engine::Dictionary::Entry& entry : *plain) {
        if (sealed == sealed_->end()) {
            break;
        }
        if (const auto* text = dynamic_cast<const engine::String*>(entry.value.get())) {
            entries_.push_back({entry.key, text->getString(), sealed->key});
            ++sealed;
        }
    }
}
