/*
 * Pins down the behaviour of the String, Array and Dictionary objects: number parsing, formatting,
 * key order, missing values and reference counts. The objects come from create() functions and
 * belong to the autorelease pool, which the fixture drains after each test. The reference test
 * drains the pool midway and therefore retains its containers first.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/data/Array.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"

using engine::Array;
using engine::Dictionary;
using engine::String;

namespace {

class DataObjectsTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
};

TEST_F(DataObjectsTest, StringValuesReadTheLeadingNumberOrWord) {
    struct Case {
        const char* text;
        int intValue;
        float floatValue;
        bool boolValue;
    };
    // Leading blanks are skipped and text after the number is ignored. The boolean is true for a
    // non-zero whole part or a word such as "true" or "YES", so "0.5" gives false. A number too
    // large for int stops at 2147483647, while the float keeps its size.
    const Case cases[] = {
        {"", 0, 0, false},
        {"12", 12, 12, true},
        {"-5", -5, -5, true},
        {"0", 0, 0, false},
        {" 7 apples", 7, 7, true},
        {"1.000000", 1, 1, true},
        {"0.5", 0, 0.5f, false},
        {"true", 0, 0, true},
        {"YES", 0, 0, true},
        {"false", 0, 0, false},
        {"no", 0, 0, false},
        {"abc", 0, 0, false},
        {"99999999999", 2147483647, 99999999999.0f, true},
    };
    for (const Case& c : cases) {
        String* string = String::create(c.text);
        EXPECT_EQ(string->intValue(), c.intValue) << c.text;
        EXPECT_FLOAT_EQ(string->floatValue(), c.floatValue) << c.text;
        EXPECT_EQ(string->boolValue(), c.boolValue) << c.text;
    }
}

TEST_F(DataObjectsTest, FormattedStringsAndComparison) {
    String* formatted = String::createWithFormat("level_score_%d %s %.2f", 12, "x", 0.5);
    EXPECT_STREQ(formatted->getCString(), "level_score_12 x 0.50");
    // 14 characters for "level_score_12", 3 for " x " and 4 for "0.50".
    EXPECT_EQ(formatted->length(), 21u);
    EXPECT_EQ(String::create("b")->compare("a") > 0, true);
    EXPECT_EQ(String::create("a")->compare("a"), 0);
    EXPECT_TRUE(String::create("5")->isEqual(String::createInteger(5)));
    EXPECT_EQ(String::createReal(0.1)->getString(), "0.1");
    // The text must carry enough digits to give back exactly the same double, yet 0.1 above must
    // stay short.
    EXPECT_EQ(String::createReal(1.0 / 3)->doubleValue(), 1.0 / 3);
}

TEST_F(DataObjectsTest, DictionaryKeepsInsertionOrderAcrossReplaceAndRemove) {
    Dictionary* dictionary = Dictionary::create();
    for (const char* key : {"c", "a", "b", "d"}) {
        dictionary->setObject(String::create(key), key);
    }
    // Replacing a value leaves its key in second place instead of moving it to the end.
    dictionary->setObject(String::create("again"), "a");
    // This moves "d" from position 3 to 2, so a stored position for it has to be updated.
    dictionary->removeObjectForKey("b");
    dictionary->removeObjectForKey("absent");
    dictionary->setObject(String::create("e"), "e");
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"c", "a", "d", "e"}));
    EXPECT_EQ(dictionary->valueForKey("a")->getString(), "again");
    EXPECT_EQ(dictionary->valueForKey("d")->getString(), "d");  // index still right after a removal
    EXPECT_EQ(dictionary->objectForKey("b"), nullptr);

    // Setting null removes the key, which takes the count from four to three.
    dictionary->setObject(nullptr, "c");
    EXPECT_EQ(dictionary->count(), 3u);
    std::vector<std::string> iterated;
    for (const Dictionary::Entry& entry : *dictionary) {
        iterated.push_back(entry.key);
    }
    EXPECT_EQ(iterated, (std::vector<std::string>{"a", "d", "e"}));
}

// The result is non-null even for a missing key or a nested dictionary, so callers can chain a
// String call onto it.
TEST_F(DataObjectsTest, ValueForKeyGivesAnEmptyStringWhenAbsentOrNotAString) {
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(Dictionary::create(), "inner");
    for (const char* key : {"inner", "absent"}) {
        String* value = dictionary->valueForKey(key);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->length(), 0u);
    }
}

TEST_F(DataObjectsTest, ContainersHoldReferencesUntilRemoved) {
    const auto baseline = engine::Ref::liveObjectCount();
    Array* array = Array::create();
    // Without these retains the drain below would destroy both containers.
    array->retain();
    Dictionary* dictionary = Dictionary::create();
    dictionary->retain();
    String* shared = String::create("shared");
    array->addObject(shared);
    array->insertObject(String::create("front"), 0);
    // Null is not stored: the count below is 2, for "front" and "shared".
    array->addObject(nullptr);
    dictionary->setObject(shared, "k");
    engine::AutoreleasePool::shared().drain();

    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(1), shared);
    EXPECT_EQ(array->objectAtIndex(2), nullptr);
    EXPECT_TRUE(array->containsObject(shared));
    // After the drain just the array and the dictionary hold the string, one reference each.
    EXPECT_EQ(shared->getReferenceCount(), 2u);
    array->removeObject(shared);
    EXPECT_FALSE(array->containsObject(shared));
    dictionary->removeAllObjects();  // last reference: the string goes
    array->removeObjectAtIndex(5);   // out of range: ignored
    array->removeAllObjects();
    array->release();
    dictionary->release();
    // Returning to the baseline proves that nothing leaked, including "front", which the array
    // alone was holding.
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline);
}

}  // namespace
