/*
 * Checks how language files are cut into entries, how LocalizedString looks keys up in them, and
 * how formatInts guards the texts that take numbers. The parsing and placeholder tests call pure
 * functions, while the lookup tests go through a fixture that writes language files into a
 * temporary directory and points the file search there. The chosen language, the loaded texts, the
 * search paths and the log sink are shared by the whole process, so tests that change them have to
 * put them back. The last test reads the shipped files themselves and checks that they hold the
 * keys listed in it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "TempWritableDir.h"
#include "board/VariableCell.h"
#include "engine/base/Log.h"
#include "state/LocalizedString.h"

namespace {

// One line of a language file and what parsing it must give. For a line that is no entry, key and
// value are not compared.
struct LineCase {
    const char* line;
    bool isEntry;
    const char* key;
    const char* value;
};

// With the temporary directory as the only search path, a lookup cannot find the shipped files,
// and a test that writes no file sees a missing one.
class LocalizedStringTest : public TempWritableDir {
protected:
    void SetUp() override {
        TempWritableDir::SetUp();
        savedSearchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({directory_});
        VariableCell::sharedBank()->setCurrentLanguage(0);
        // Texts loaded by an earlier test would otherwise answer this one's lookups.
        localized::clearCache();
    }
    void TearDown() override {
        localized::clearCache();
        // The old paths return before the base class ends its work on the directory, so later
        // tests do not search a place that is gone.
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        TempWritableDir::TearDown();
    }
    void writeLanguageFile(const char* name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // next line. Binary mode keeps carriage returns and line feeds as given. Loaded texts are
        // not dropped here: a test that rewrites a file after a lookup calls clearCache itself.
        std::ofstream(path(name), std::ios::binary) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    std::vector<std::string> savedSearchPaths_;
};

}  // namespace

TEST(LocalizedLineTest, EntriesAreCutByTheFileRules) {
    // The line is split at its first equals sign, and a key without quotes comes out empty.
    // Closing semicolons and the quote before them are cut only at the very end, so a carriage
    // return there keeps both in the value. A comment mark anywhere, even inside a value such as a
    // web address, makes the line no entry. The two characters \n in a file become one line feed.
    const LineCase cases[] = {
        {R"("Win" = "You win!";)", true, "Win", "You win!"},
        {R"("Two" = "first\nsecond";)", true, "Two", "first\nsecond"},
        {"\t\"Tabbed\"\t = \t\"Value\";", true, "Tabbed", "Value"},
        {R"("Semi" = "a;";;)", true, "Semi", "a;"},
        {R"("Empty" = "";)", true, "Empty", ""},
        {R"("Eq" = "a=b";)", true, "Eq", "a=b"},
        {"W=x", true, "", "x"},
        {"=starts", true, "", "starts"},
        {"\"CR\" = \"v\";\r", true, "CR", "v\";\r"},
        {R"(// "Commented" = "out";)", false, "", ""},
        {R"("Slash" = "a /* b";)", false, "", ""},
        {R"("Close" = "a */";)", false, "", ""},
        {R"("Url" = "http://x";)", false, "", ""},
        {"no equals sign here", false, "", ""},
        {"", false, "", ""},
    };
    for (const LineCase& c : cases) {
        // The filler text shows whether an entry really sets both outputs, as the one with an
        // empty value must.
        std::string key = "unchanged";
        std::string value = "unchanged";
        ASSERT_EQ(localized::parseEntryLine(c.line, key, value), c.isEntry) << c.line;
        if (c.isEntry) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

// Codes without a file of their own, such as 2, get English.
TEST(LocalizedLineTest, LanguageCodesPickTheirFiles) {
    EXPECT_STREQ(localized::fileNameForLanguage(1), "Localized_zh");
    EXPECT_STREQ(localized::fileNameForLanguage(9), "Localized_jp");
    EXPECT_STREQ(localized::fileNameForLanguage(0), "Localized_en");
    EXPECT_STREQ(localized::fileNameForLanguage(2), "Localized_en");
}

TEST_F(LocalizedStringTest, LooksKeysUpAndFallsBackToTheKey) {
    writeLanguageFile("Localized_en",
                      "/* strings */\n\"Win\" = \"You win!\";\n\"Blank\" = \"\";\n\"Twice\" = \"first\";\n"
                      "\"Twice\" = \"second\";\n\"Lines\" = \"a\\nb\";");
    // The order of these lookups matters. "Blank" has to be the first one after the cache is
    // cleared to give its key; asked again, it gives the empty value. "Twice" comes later and so
    // gives its first value, unlike in the next test.
    EXPECT_STREQ(LocalizedString("Blank", ""), "Blank") << "an empty value gives the key on the first lookup";
    EXPECT_STREQ(LocalizedString("Blank", ""), "");
    EXPECT_STREQ(LocalizedString("Win", ""), "You win!");
    EXPECT_STREQ(LocalizedString("Twice", ""), "first");
    EXPECT_STREQ(LocalizedString("Lines", ""), "a\nb");
    std::string temporary = "NotInTheFile";
    const char* missing = LocalizedString(temporary.c_str(), "");
    // The new text is shorter than the old and fits its storage, so a pointer into the caller's
    // string would now read differently.
    temporary = "overwritten";
    EXPECT_STREQ(missing, "NotInTheFile") << "the returned text outlives the caller's";
}

TEST_F(LocalizedStringTest, TheFirstLookupOfADuplicateGivesTheLastValue) {
    writeLanguageFile("Localized_en", "\"Twice\" = \"first\";\n\"Twice\" = \"second\";\n");
    EXPECT_STREQ(LocalizedString("Twice", ""), "second");
    EXPECT_STREQ(LocalizedString("Twice", ""), "first");
}

TEST_F(LocalizedStringTest, ChineseLanguageReadsItsOwnFile) {
    writeLanguageFile("Localized_en", "\"Win\" = \"You win!\";\n");
    // The six bytes are two Chinese characters in UTF-8 and must come through unchanged.
    writeLanguageFile("Localized_zh", "\"Win\" = \"\xe8\x83\x9c\xe5\x88\xa9\";\n");
    VariableCell::sharedBank()->setCurrentLanguage(1);
    EXPECT_STREQ(LocalizedString("Win", ""), "\xe8\x83\x9c\xe5\x88\xa9");
    VariableCell::sharedBank()->setCurrentLanguage(0);
}

TEST_F(LocalizedStringTest, MissingOrOddFilesNeverCrash) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be taken out before the vector
    // goes.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(LocalizedString("Win", ""), "Win");
    }
    engine::setLogSink({});
    EXPECT_LE(lines.size(), 1u) << "a missing file is reported once, not on every lookup";
    // No clearCache is needed after the failed lookups: a file that turns up later is still read.
    // Its last line ends without a line feed and must count too.
    writeLanguageFile("Localized_en", "\"Long\" = \"" + std::string(1 << 20, 'x') +
                                          "\";\r\n\"CR\" = \"v\";\r\n\"Last\" = \"no line feed\";");
    EXPECT_EQ(std::string(LocalizedString("Long", "")).size(), (1u << 20) + 3) << "the quote, ; and CR stay";
    EXPECT_STREQ(LocalizedString("CR", ""), "v\";\r");
    EXPECT_STREQ(LocalizedString("Last", ""), "no line feed");
}

TEST(LocalizedFormatTest, PlaceholdersMustBeExactlyTheCallsNumbers) {
    struct Case {
        const char* text;
        std::size_t count;
        bool fits;
    };
    // Only bare %d and %i count, and their number must match exactly, neither more nor fewer. %%
    // is taken as a pair first, so "%%d" holds no placeholder, and a lone % at the end is refused.
    const Case cases[] = {
        {"Stage %d", 1, true},  {"%i of %d, 100%%", 2, true},
        {"no number", 0, true}, {"Stage %d", 2, false},
        {"%d %d", 1, false},    {"Stage %s", 1, false},
        {"%n", 1, false},       {"%x", 1, false},
        {"%5d", 1, false},      {"%1$d", 1, false},
        {"%ld", 1, false},      {"%*d", 1, false},
        {"%d%", 1, false},      {"%%d", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localized::hasIntPlaceholders(c.text, c.count), c.fits) << c.text << " with " << c.count;
    }
}

// A language text with a conversion its call does not pass (here "%s" and "%n", undefined behaviour
// in printf) gives way to the game's own text of that key in the same language, with one line.
TEST_F(LocalizedStringTest, AFormatTextThatDoesNotFitItsCallShowsTheGamesOwnText) {
    struct Call {
        const char* key;
        std::vector<int> values;
    };
    // formatInts takes its numbers as a braced list, as the screens write them.
    const auto format = [](const Call& call) {
        const std::vector<int>& v = call.values;
        // A braced list has its length fixed when compiled, hence one case per count. The default
        // reads three values, so a call must carry one to three.
        switch (v.size()) {
            case 1:
                return localized::formatInts(call.key, {v[0]});
            case 2:
                return localized::formatInts(call.key, {v[0], v[1]});
            default:
                return localized::formatInts(call.key, {v[0], v[1], v[2]});
        }
    };
    const Call calls[] = {{"Stage", {7}},         {"Target", {1200}},   {"Bonus", {2000}}, {"Remain", {4}},
                          {"Blocks", {3, 45, 9}}, {"NoCoin", {30, 12}}, {"UsePoint", {25}}};
    for (const char* file : {"Localized_en", "Localized_zh", "Localized_jp"}) {
        SCOPED_TRACE(file);
        // "Localized_" has ten characters, so index 10 is the first letter of the language code: z
        // gives 1, j gives 9, and e gives 0.
        VariableCell::sharedBank()->setCurrentLanguage(file[10] == 'z' ? 1 : file[10] == 'j' ? 9 : 0);
        const std::string shipped = engine::FileUtils::getInstance()->getStringFromFile(
            std::string(REEF_SOURCE_DIR) + "/assets/" + file);
        std::vector<std::string> expected;
        writeLanguageFile(file, shipped);
        localized::clearCache();
        // What the shipped texts give is the yardstick for the fallback below. The game's own text
        // of these seven keys therefore has to match the shipped file in each language, and
        // rewording only one of them fails here.
        for (const Call& call : calls) {
            expected.push_back(format(call));
            EXPECT_EQ(expected.back().find('%'), std::string::npos) << expected.back();
        }
        std::string hostile;
        for (const Call& call : calls) {
            // Six conversions, two of them not for numbers, so the text fits none of the calls,
            // which pass one to three.
            hostile += std::string("\"") + call.key + "\" = \"%s%n%d %d %d %d\";\n";
        }
        writeLanguageFile(file, hostile);
        // Without this the shipped texts already loaded could answer again, and the fallback would
        // not be reached.
        localized::clearCache();
        std::vector<std::string> lines;
        engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        // The second round makes 14 uses of seven keys, which must still leave only seven lines.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < std::size(calls); ++i) {
                EXPECT_EQ(format(calls[i]), expected[i]) << calls[i].key;
            }
        }
        engine::setLogSink({});
        EXPECT_EQ(lines.size(), std::size(calls)) << "one line per key, not per use";
    }
    VariableCell::sharedBank()->setCurrentLanguage(0);
}

// Every key the screens ask for is in each shipped language file, with a text.
TEST_F(LocalizedStringTest, ShippedFilesHoldEveryKeyTheGameAsksFor) {
    // The list is kept by hand: a key newly used by a screen is checked only once it is added
    // here.
    const char* keys[] = {
        "MenuBestScore",
        "Stage",
        "Target",
        "Blocks",
        "Bonus",
        "Remain",
        "GameTargetScore",
        "GameStage",
        "GameScore",
        "NewGameConfirm",
        "NewGame",
        "ContinueGame",
        "Over",
        "Score",
        "BestScore",
        "Level",
        "HelpRule1",
        "HelpRule2",
        "HelpRule3",
        "HelpRule4",
        "HelpRule5",
        "HelpRule6",
        "HelpRule7",
        "ScoreHistory",
        "Lose",
        "ReplayLevel",
        "NextLevel",
        "skip",
        "NoCoin",
        "NoCoinTitle",
        "UsePoint",
        "Use",
        "OneClick",
        "DoubleClick",
        "Pause",
        "Rating",
        "RatingMessage",
        "RatingMessagePop",
        "Ratingyes",
        "Feedback",
        "Store",
        "Win",
        "ScoreLevel",
        "BestScoreLevel",
        "DailyBonus",
        "BonusGetDay1",
        "BonusGetDay2",
        "BonusGetDay3",
        "BonusGetDay4",
        "BonusGetDay5",
        "BonusGetDay6",
        "BonusGetDay7",
        "BonusGetted",
        "FontNameContent",
        "FontNameBtn",
        "FontNameTitleGreen",
        "FontNameTitleRed",
        "FontNameBonus",
        "LoseCountdown",
        "ToolBomb",
        "ToolPaint",
        "ToolUndo",
        "StarClear",
        "StarBigPop",
        "StarFewLeft",
    };
    for (const char* file : {"Localized_en", "Localized_zh", "Localized_jp"}) {
        bool ok = false;
        // The files are parsed directly, since LocalizedString answers a missing key with the key
        // itself and would hide the gap.
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(
            std::string(REEF_SOURCE_DIR) + "/assets/" + file, &ok);
        ASSERT_TRUE(ok) << file;
        std::map<std::string, std::string> entries;
        std::size_t start = 0;
        while (start < text.size()) {
            // Without a further line feed, find gives npos and the minimum falls back to the
            // text's size, so an unended last line is read and the loop then stops.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            std::string key;
            std::string value;
            if (localized::parseEntryLine(text.substr(start, end - start), key, value)) {
                // emplace keeps the first value of a repeated key, the one later lookups in the
                // game give as well.
                entries.emplace(key, value);
            }
            start = end + 1;
        }
        for (const char* key : keys) {
            const auto found = entries.find(key);
            EXPECT_TRUE(found != entries.end() && !found->second.empty()) << file << " lacks " << key;
        }
    }
}
