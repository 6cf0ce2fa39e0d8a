/*
 * Checks property list reading and writing from both sides: trees built here are written and
 * loaded by Python's plistlib, and a plistlib file is read, checked and written back. Further
 * tests parse literal XML, and the rest feed the reader damaged, hostile or too deeply nested
 * input and the writer text that XML cannot hold. A refusal has a fixed shape throughout: an empty
 * dictionary, null or false, with exactly one log line. The tests need python3 on the path, and
 * the pool is drained after each of them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/data/Array.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"
#include "support/ScratchDirectory.h"
#include "support/TestFiles.h"

using engine::Array;
using engine::Dictionary;
using engine::PropertyList;
using engine::String;

namespace {

// Runs python3 with `script` and the given argument; returns its standard output, or "FAILED" when
// python exits with an error.
std::string runPython(const std::string& script, const std::string& argument) {
    // Lives until the return value has been computed, so the script still exists while python
    // runs.
    ScratchDirectory scratch;
    const std::string scriptPath = scratch.path() + "check.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before python opens it. A named stream would need an explicit close here.
    std::ofstream(scriptPath) << script;
    // Single quotes let the shell pass spaces and a `|` through unchanged, so neither path may
    // hold a single quote itself. Standard error is merged in so that a Python traceback ends up
    // in the returned text.
    const std::string command = "python3 '" + scriptPath + "' '" + argument + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // fread returns 0 at the end of the pipe, which ends the loop. The length is passed to append
    // because the buffer has no terminator.
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, got);
    }
    // pclose waits for the child and gives 0 only when it exited normally with status 0. The
    // output follows the marker, so a failed comparison prints the traceback.
    return pclose(pipe) == 0 ? output : "FAILED: " + output;
}

using testfiles::readText;
using testfiles::writeText;

// Holds what breaks a careless writer: markup characters, both kinds of quote, the CDATA end mark
// and line breaks. An XML parser turns a bare \r\n into \n, so the \r comes back only if it was
// written as a character reference.
const char kAwkwardText[] = "a<b>&c \"quoted\" 'single' ]]> tab\there\nline\r\nend";
const char kUtf8Text[] = "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xBC \xF0\x9F\x90\xA0";  // Chinese, u-umlaut, a fish

// The tests keep plain pointers from the create functions and release nothing themselves. The
// drain after each test empties the shared pool, so such a pointer must not be used beyond its
// test.
class PropertyListTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }

    ScratchDirectory scratch;
};

// Compares one JSON string, which covers order and types together: Python dictionaries keep the
// order of the file, and -42, 2.5 and true would appear in quotes had they been written as
// strings. ensure_ascii keeps the output free of the console's encoding.
TEST_F(PropertyListTest, OurFileReadsBackInPlistlibWithOrderTypesAndEscapes) {
    Dictionary* inner = Dictionary::create();
    inner->setObject(String::create(kUtf8Text), "utf8");
    inner->setObject(String::create(""), "empty");
    Array* list = Array::create();
    list->addObject(String::createInteger(-42));
    list->addObject(String::createReal(2.5));
    list->addObject(String::createBoolean(true));
    list->addObject(String::createBoolean(false));
    list->addObject(Dictionary::create());
    list->addObject(Array::create());

    Dictionary* root = Dictionary::create();
    root->setObject(String::create("first"), "zeta");
    root->setObject(String::create(kAwkwardText), "special <&> key");
    root->setObject(inner, "inner");
    root->setObject(list, "list");
    root->setObject(String::create("replaced"), "zeta");  // keeps its first place
    const std::string path = scratch.path() + "ours.plist";
    ASSERT_TRUE(root->writeToFile(path));

    const std::string output = runPython(R"(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    print(json.dumps(plistlib.load(f), ensure_ascii=True))
)",
                                         path);
    EXPECT_EQ(
        output,
        "{\"zeta\": \"replaced\", \"special <&> key\": \"a<b>&c \\\"quoted\\\" 'single' ]]> tab\\there"
        "\\nline\\r\\nend\", \"inner\": {\"utf8\": \"\\u4e2d\\u6587 \\u00fc \\ud83d\\udc20\", \"empty\": "
        "\"\"}, \"list\": [-42, 2.5, true, false, {}, []]}\n");
}

// The opposite direction: plistlib writes, the engine reads. sort_keys=False matters, since
// plistlib sorts keys by default and the checks on the first and last key would then say nothing
// about keeping the file's order.
TEST_F(PropertyListTest, PlistlibFileReadsInOursAndWritesBackTheSameValues) {
    const std::string original = scratch.path() + "theirs.plist";
    const std::string rewritten = scratch.path() + "rewritten.plist";
    const std::string made = runPython(R"(
import plistlib, sys
value = {
    'text': 'a<b>&c "q" \'s\' \u4e2d\u6587 \U0001F420',
    'number': -7, 'big': 12345678901234, 'real': 0.1, 'yes': True, 'no': False,
    'nested': {'z': 'last first', 'a': {'deep': ['x', 1, {'k': 'v'}]}},
    'empty': '', 'emptyDict': {}, 'emptyList': [],
}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(value, f, sort_keys=False)
print('ok')
)",
                                       original);
    // The script prints ok only after the dump, so this stops the test with the traceback if
    // python is absent or failed, before a missing file is blamed on the reader.
    ASSERT_EQ(made, "ok\n");

    Dictionary* root = Dictionary::createWithContentsOfFile(original);
    ASSERT_EQ(root->count(), 10u);
    EXPECT_EQ(root->allKeys().front(), "text");
    EXPECT_EQ(root->allKeys().back(), "emptyList");
    EXPECT_EQ(root->valueForKey("text")->getString(),
              std::string("a<b>&c \"q\" 's' \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x90\xA0"));
    EXPECT_EQ(root->valueForKey("number")->intValue(), -7);
    // Beyond the range of 32 bits, so it is compared as text, where no number conversion can
    // shorten it.
    EXPECT_EQ(root->valueForKey("big")->getString(), "12345678901234");
    EXPECT_DOUBLE_EQ(root->valueForKey("real")->doubleValue(), 0.1);
    EXPECT_TRUE(root->valueForKey("yes")->boolValue());
    EXPECT_FALSE(root->valueForKey("no")->boolValue());
    auto* nested = dynamic_cast<Dictionary*>(root->objectForKey("nested"));
    ASSERT_NE(nested, nullptr);
    // z stands before a in the file, so a reader that sorted its keys would fail here.
    EXPECT_EQ(nested->allKeys(), (std::vector<std::string>{"z", "a"}));
    auto* deep =
        dynamic_cast<Array*>(dynamic_cast<Dictionary*>(nested->objectForKey("a"))->objectForKey("deep"));
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(deep->count(), 3u);
    EXPECT_EQ(dynamic_cast<Dictionary*>(deep->objectAtIndex(2))->valueForKey("k")->getString(), "v");

    ASSERT_TRUE(root->writeToFile(rewritten));
    // runPython takes one argument, so both paths travel joined by `|` and the script splits them.
    // Equality alone is too weak in Python: dictionaries compare equal in any order, and 1 == True
    // == 1.0. Hence the extra comparison of the key lists and of the type of each top-level value.
    EXPECT_EQ(runPython(R"(
import plistlib, sys
a = plistlib.load(open(sys.argv[1].split('|')[0], 'rb'))
b = plistlib.load(open(sys.argv[1].split('|')[1], 'rb'))
print(a == b and list(a) == list(b) and all(type(a[k]) is type(b[k]) for k in a))
)",
                        original + "|" + rewritten),
              "True\n");
}

// Neither element is converted: the date stays as written, and the data stays base64 text with
// only its line breaks and tabs removed, so "AAEC" and "Aw==" join to "AAECAw==".
TEST_F(PropertyListTest, DateAndDataAreReadAsTheirText) {
    const auto root = PropertyList::parse(
        "<plist version=\"1.0\"><dict><key>when</key><date>2024-02-29T12:00:00Z</date>"
        "<key>bytes</key><data>\n\tAAEC\n\tAw==\n</data></dict></plist>",
        "inline");
    auto* dictionary = dynamic_cast<Dictionary*>(root.get());
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->valueForKey("when")->getString(), "2024-02-29T12:00:00Z");
    EXPECT_EQ(dictionary->valueForKey("bytes")->getString(), "AAECAw==");
}

// A string of two blanks is not dropped as layout, an entity and a CDATA section join the text
// around them into one value, and an empty element still counts as an entry, which gives three in
// all.
TEST_F(PropertyListTest, WhitespaceAndCdataInsideStringsAreKept) {
    const auto root = PropertyList::parse(
        "<plist><array><string>  </string><string> a &amp; <![CDATA[<b>]]> "
        "</string><string/></array></plist>",
        "inline");
    auto* array = dynamic_cast<Array*>(root.get());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(static_cast<String*>(array->objectAtIndex(0))->getString(), "  ");
    EXPECT_EQ(static_cast<String*>(array->objectAtIndex(1))->getString(), " a & <b> ");
    EXPECT_EQ(static_cast<String*>(array->objectAtIndex(2))->getString(), "");
}

// One refused document. The name becomes both the test's suffix and the file's name, so it must be
// unique and made of letters, digits or underscores.
struct BadInput {
    const char* name;
    const char* xml;
};

class PropertyListBadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
};

// Stands for an earlier save that a refused write must leave untouched, byte for byte.
const char kGood[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n"
    "\t<string>b</string>\n</dict>\n</plist>\n";

// The result is empty, not partial: cutAfterValue holds a complete pair a/b before the file breaks
// off, and still the count is 0. The log line has to name the file.
TEST_P(PropertyListBadInputTest, GivesAnEmptyResultAndOneLogLine) {
    ScratchDirectory scratch;
    const std::string path = scratch.path() + GetParam().name + ".plist";
    writeText(path, GetParam().xml);
    LogCapture log;
    Dictionary* dictionary = Dictionary::createWithContentsOfFile(path);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->count(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
}

// Runs from files that are no XML, through wrong structure and unreadable values, to entities.
// rootIsArray is a sound list but no dictionary. In entityExpansion, &lol2; would grow to ten
// times "lol", and externalEntity points at a file on the disk; both documents are refused whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyListBadInputTest,
    ::testing::Values(
        BadInput{"empty", ""}, BadInput{"notXml", "this is not xml"},
        BadInput{"truncated",
                 "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<str"},
        BadInput{"cutAfterValue", "<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<string>b</string>\n"},
        BadInput{"notPlist", "<html><body/></html>"}, BadInput{"rootIsArray", "<plist><array/></plist>"},
        BadInput{"twoValues", "<plist><dict/><dict/></plist>"},
        BadInput{"keyWithoutValue", "<plist><dict><key>a</key></dict></plist>"},
        BadInput{"valueWithoutKey", "<plist><dict><string>b</string></dict></plist>"},
        BadInput{"badInteger", "<plist><dict><key>a</key><integer>12a</integer></dict></plist>"},
        BadInput{"badReal", "<plist><dict><key>a</key><real>one</real></dict></plist>"},
        BadInput{"unknownElement", "<plist><dict><key>a</key><blob/></dict></plist>"},
        BadInput{"strayText", "<plist><dict>oops<key>a</key><string/></dict></plist>"},
        BadInput{"undeclaredEntity", "<plist><dict><key>a</key><string>&xxe;</string></dict></plist>"},
        BadInput{"entityExpansion",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY lol \"lol\">\n"
                 "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n]>\n"
                 "<plist><dict><key>a</key><string>&lol2;</string></dict></plist>"},
        BadInput{"externalEntity",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
                 "<plist><dict><key>a</key><string>&xxe;</string></dict></plist>"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Values nest up to 256 levels below the root: a chain of 256 dictionaries ending in a text is read (the
// text 256 levels down), one of 257 is refused.
TEST_F(PropertyListTest, ValuesNestUpTo256LevelsBelowTheRoot) {
    // With 256 dictionaries the root is level 0, the innermost dictionary level 255 and its text
    // level 256, the last one allowed. One more dictionary puts the text at 257, and nothing of
    // the document is kept.
    for (const auto& [dictionaries, read] : {std::make_pair(256, true), std::make_pair(257, false)}) {
        std::string xml = "<plist version=\"1.0\">";
        for (int i = 0; i < dictionaries; ++i) {
            xml += i + 1 < dictionaries ? "<dict><key>k</key>" : "<dict><key>k</key><string>v</string>";
        }
        for (int i = 0; i < dictionaries; ++i) {
            xml += "</dict>";
        }
        xml += "</plist>";
        ScratchDirectory scratch;
        const std::string path = scratch.path() + "nested.plist";
        writeText(path, xml);
        LogCapture log;
        Dictionary* dictionary = Dictionary::createWithContentsOfFile(path);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->count(), read ? 1u : 0u) << dictionaries;
        EXPECT_EQ(log.lines.size(), read ? 0u : 1u) << dictionaries;
        // Frees this round's chain before the next is built; `dictionary` must not be used after
        // it.
        engine::AutoreleasePool::shared().drain();
    }
}

// Cuts at each byte from 0 up to just before the end of the closing tag, including inside the
// escaped & and between the nested end tags. The bound stops there because a cut that only loses
// the trailing line break leaves a complete document.
TEST_F(PropertyListTest, EveryTruncationOfAGoodFileIsRefused) {
    Dictionary* root = Dictionary::create();
    Dictionary* inner = Dictionary::create();
    inner->setObject(String::create("a&b"), "k");
    root->setObject(inner, "inner");
    root->setObject(String::createInteger(3), "n");
    std::string xml;
    ASSERT_TRUE(PropertyList::serialize(root, xml));
    const std::size_t complete = xml.rfind("</plist>") + std::strlen("</plist>");
    for (std::size_t length = 0; length < complete; ++length) {
        LogCapture log;
        EXPECT_FALSE(PropertyList::parse(xml.substr(0, length), "cut")) << length;
        EXPECT_EQ(log.lines.size(), 1u) << length;
    }
    EXPECT_TRUE(PropertyList::parse(xml.substr(0, complete), "whole"));
}

TEST_F(PropertyListTest, MissingFileGivesAnEmptyDictionaryAndOneLogLine) {
    LogCapture log;
    Dictionary* dictionary = Dictionary::createWithContentsOfFile(scratch.path() + "absent.plist");
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PropertyListTest, TextXmlCannotCarryIsRefusedAndTheOldFileKept) {
    const std::string path = scratch.path() + "kept.plist";
    writeText(path, kGood);
    // Three ways to be unwritable: a control character XML 1.0 forbids, a lead byte \xC3 followed
    // by a blank instead of a continuation byte, and \xC0\xAF, a two-byte form of a character that
    // fits in one.
    const char* unwritable[] = {"bell\x07", "broken \xC3 utf8", "overlong \xC0\xAF"};
    for (const char* text : unwritable) {
        Dictionary* root = Dictionary::create();
        root->setObject(String::create(text), "a");
        LogCapture log;
        EXPECT_FALSE(root->writeToFile(path)) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
        EXPECT_EQ(readText(path), kGood);
    }
}

}  // namespace
