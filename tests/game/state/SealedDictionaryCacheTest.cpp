/*
 * Replays a chain of edits to one dictionary and checks after each that the cached sealing gives
 * the same property list as a full encryptDictionary() of the same data. One cache lives through
 * the whole chain, so each case starts from what the one before it left, and the order of the
 * cases counts. Both results are compared as serialized XML text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/data/Array.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "state/GameSettings.h"
#include "state/SealedDictionaryCache.h"

namespace {

std::string xmlOf(const engine::Dictionary* dictionary) {
    std::string xml;
    EXPECT_TRUE(engine::PropertyList::serialize(dictionary, xml));
    return xml;
}

class SealedDictionaryCacheTest : public ::testing::Test {
protected:
    void SetUp() override { GameSettings::shared().resetToDefaults(); }
    // One step of the test sets another cipher key, so the defaults are put back for the tests
    // that follow.
    void TearDown() override {
        GameSettings::shared().resetToDefaults();
        engine::AutoreleasePool::shared().drain();
    }
};

// Whatever changed since the last save, the cache writes exactly what enciphering afresh writes.
TEST_F(SealedDictionaryCacheTest, EverySealMatchesEncipheringAfresh) {
    // Held by a RefPtr because the pool is drained after each round, which would otherwise free
    // it.
    engine::RefPtr<engine::Dictionary> plain = engine::Dictionary::create();
    for (int level = 1; level <= 5; ++level) {
        plain->setObject(engine::String::createWithFormat("%d", level * 100),
                         "level_score_" + std::to_string(level));
    }
    const auto text = [](const char* value) { return engine::String::create(value); };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The steps edit `plain` by reference and build on each other: the second "250" is a repeat
    // only because the step above stored it, and level_score_6 has to be added before it can go.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a value", [&] { plain->setObject(text("250"), "level_score_2"); }},
        {"the same value again", [&] { plain->setObject(text("250"), "level_score_2"); }},
        {"a new entry at the end", [&] { plain->setObject(text("600"), "level_score_6"); }},
        {"an entry gone", [&] { plain->removeObjectForKey("level_score_3"); }},
        {"the last entry gone", [&] { plain->removeObjectForKey("level_score_6"); }},
        {"an empty value", [&] { plain->setObject(text(""), "level_score_1"); }},
        {"a value that is not a text", [&] { plain->setObject(engine::Array::create(), "list"); }},
        {"an entry after it", [&] { plain->setObject(text("7"), "level_score_7"); }},
        {"the same entries in another order",
         [&] {
             // Levels 3 and 6 are gone by now and 7 was added, so these five keys are the scores
             // left. The "list" entry is not carried over.
             engine::Dictionary* reordered = engine::Dictionary::create();
             for (int level : {7, 5, 4, 2, 1}) {
                 const std::string key = "level_score_" + std::to_string(level);
                 reordered->setObject(plain->objectForKey(key), key);
             }
             plain = reordered;
         }},
        {"another cipher key",
         [] { ASSERT_TRUE(GameSettings::shared().setFileCipherKey("0123456789abcdef")); }},
        {"a value under the new key", [&] { plain->setObject(text("1"), "level_score_4"); }},
        {"everything gone", [&] { plain = engine::Dictionary::create(); }},
        {"an entry again", [&] { plain->setObject(text("9"), "level_score_9"); }},
    };
    SealedDictionaryCache cache;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        EXPECT_EQ(xmlOf(cache.seal(plain.get())), xmlOf(CommonFunction::encryptDictionary(plain.get())));
        // Frees the round's temporaries, so the cache has to manage with what it holds itself.
        engine::AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(xmlOf(cache.seal(nullptr)), xmlOf(CommonFunction::encryptDictionary(nullptr)));
}

}  // namespace
