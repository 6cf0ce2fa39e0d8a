// Every name in assets/manifest.txt exists where the game looks for it and loads through the engine.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/VariableCell.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "state/GameSettings.h"
#include "state/LocalizedString.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

// The tests pick manifest entries by kind, resolve the file names through the engine's search
// paths and hand them to the real loaders, so that a bad asset is reported with its manifest line.
// The settings are loaded once for the whole suite because the texture key comes from them; each
// test then rereads the manifest and resets the search paths and the frame cache. The file lookup,
// frame cache, current language and audio engine are shared by the whole process, so a test must
// not count on what an earlier one left there. Further checks compare the files on disk with the
// manifest, sample the wheel's pixels and run the asset generator twice.
const std::string kAssetRoot = REEF_TEST_ASSET_DIR;

// One manifest line split at whitespace. What the words mean depends on the kind: "strip a.png 8"
// becomes kind "strip" with the words "a.png" and "8". The line number serves the failure messages
// only.
struct Entry {
    int line;
    std::string kind;
    std::vector<std::string> words;  // the words after the kind
};

// A file that cannot be opened gives an empty list and no error here; SetUp turns that into a
// failure.
std::vector<Entry> readManifest() {
    std::ifstream in(std::string(REEF_SOURCE_DIR) + "/assets/manifest.txt");
    std::vector<Entry> entries;
    std::string text;
    // The counter advances in the loop header, so skipped lines count too and the number matches
    // what an editor shows.
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        Entry entry{line, {}, {}};
        // A blank line fails the extraction and is skipped like a comment. A # matters only at the
        // start of the first word; further along the line it is kept as an ordinary word.
        if (!(words >> entry.kind) || entry.kind[0] == '#') {
            continue;
        }
        for (std::string word; words >> word;) {
            entry.words.push_back(word);
        }
        entries.push_back(entry);
    }
    return entries;
}

// Returns copies in manifest order. A kind that does not occur gives an empty list, and a loop
// over that checks nothing, which is why some tests first assert that the list is not empty.
std::vector<Entry> entriesOf(const std::vector<Entry>& all, const std::string& kind) {
    std::vector<Entry> found;
    for (const Entry& e : all) {
        if (e.kind == kind) {
            found.push_back(e);
        }
    }
    return found;
}

std::string where(const Entry& e) {
    return "manifest line " + std::to_string(e.line);
}

// The engine language codes of the three language files.
int languageCode(const std::string& language) {
    // Any name other than zh and jp falls through to 0, a misspelt one included.
    return language == "zh" ? 1 : language == "jp" ? 9 : 0;
}

// Every character the entries of a language file show (line feeds and spaces aside).
std::set<std::u32string> charactersOfLanguage(const std::string& language) {
    // A missing file gives an empty set, and lines that parseEntryLine rejects add nothing.
    std::ifstream in(kAssetRoot + "/Localized_" + language);
    std::set<std::u32string> characters;
    std::string line;
    while (std::getline(in, line)) {
        std::string key;
        std::string value;
        if (!localized::parseEntryLine(line, key, value)) {
            continue;
        }
        for (std::size_t i = 0; i < value.size();) {
            const auto lead = static_cast<unsigned char>(value[i]);
            // The top bits of the first byte give the length of a UTF-8 character: 0x41 is below
            // 0x80 and takes one byte, 0xC3 >> 5 is 6 and takes two, 0xE4 >> 4 is 14 and takes
            // three, and the rest take four. This holds only while i stands on a first byte, so i
            // must move by whole characters.
            const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
            const std::string character = value.substr(i, length);
            i += length;
            if (character != "\n" && character != " ") {
                // The wide string holds one unit per UTF-8 byte, not a decoded code point.
                // missingCharacters narrows the units back to char and so regains the same bytes;
                // change both together.
                characters.insert(std::u32string(character.begin(), character.end()));
            }
        }
    }
    return characters;
}

// The language file's value of `key`, as the game reads it.
std::string localizedValue(const std::string& language, const char* key) {
    // The cache is cleared before the lookup so that a text kept from another language cannot
    // answer, and again after it so that this one does not linger. The current language itself
    // stays switched.
    VariableCell::sharedBank()->setCurrentLanguage(languageCode(language));
    localized::clearCache();
    const std::string value = LocalizedString(key, "");
    localized::clearCache();
    // A lookup that gives back the key counts as "no such entry" and becomes an empty string,
    // which callers test for. An entry whose text equals its key would look missing as well.
    return value == key ? std::string() : value;
}

class AssetManifestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The settings must be loaded before the key is read from them, and the key must be set
        // before a test decodes a sheet.
        GameSettings::shared().load(kAssetRoot + "/settings.json");
        const std::array<std::uint32_t, 4>& key = GameSettings::shared().getTextureArchiveKey();
        engine::TextureArchive::setKey(key[0], key[1], key[2], key[3]);
    }

    void SetUp() override {
        manifest_ = readManifest();
        ASSERT_FALSE(manifest_.empty()) << "assets/manifest.txt is missing or empty";
        // Exactly the folders the splash puts in front of the asset root, nothing deeper.
        std::vector<std::string> paths;
        for (const char* folder : {"particle", "fonts", "animation", "sound", "paker", "screen"}) {
            paths.push_back(kAssetRoot + "/" + folder);
        }
        paths.push_back(kAssetRoot);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        // Purging after the paths change keeps lookups remembered under earlier paths from
        // answering for these.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    void TearDown() override { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // An empty result means "not found", so callers can test it before they pass the path to a
    // loader.
    std::string fullPath(const std::string& name) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        return files->isFileExist(name) ? files->fullPathForFilename(name) : std::string();
    }

    // Loads `sheet` into an empty frame cache, so that only its own frames are found.
    void loadSheetAlone(const std::string& sheet) {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }

    GameHarness harness_;
    std::vector<Entry> manifest_;
};

TEST_F(AssetManifestTest, SheetsDecodeWithTheConfiguredKeyAndHoldTheirFrames) {
    // Expected frames are grouped by sheet first, because each sheet is then loaded alone and must
    // answer for its own group.
    std::map<std::string, std::vector<Entry>> framesBySheet;
    for (const Entry& e : entriesOf(manifest_, "frame")) {
        // at() throws when a line has too few words, which fails the test instead of reading past
        // the end of the vector.
        framesBySheet[e.words.at(0)].push_back(e);
    }
    for (const Entry& e : entriesOf(manifest_, "langframe")) {
        const std::string frame = localizedValue(e.words.at(0), e.words.at(1).c_str());
        ASSERT_FALSE(frame.empty()) << where(e) << ": no " << e.words[1] << " in Localized_" << e.words[0];
        // A langframe line holds language, key and sheet. It is rewritten as a plain frame entry
        // with the same line number: if "langframe zh title menu.plist" finds the text
        // "title_zh.png", the words become "menu.plist" and "title_zh.png".
        framesBySheet[e.words.at(2)].push_back({e.line, "frame", {e.words[2], frame}});
    }
    const std::vector<Entry> sheets = entriesOf(manifest_, "sheet");
    ASSERT_FALSE(sheets.empty());
    for (const Entry& sheet : sheets) {
        const std::string& name = sheet.words.at(0);
        ASSERT_FALSE(fullPath(name).empty()) << where(sheet) << ": " << name << " is not found";
        loadSheetAlone(name);
        // A texture that does not decode with the key adds no frame at all.
        EXPECT_GT(engine::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u)
            << where(sheet) << ": " << name
            << " adds no frame (texture missing or enciphered with another key?)";
        // A sheet without frame lines gets an empty group from this lookup, so the loop does
        // nothing and only the frame count above is checked.
        for (const Entry& frame : framesBySheet[name]) {
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame(frame.words.at(1)))
                << where(frame) << ": " << name << " lacks " << frame.words[1];
        }
        // Checked groups are removed, so whatever is left after the loop belongs to sheets that
        // have no sheet line.
        framesBySheet.erase(name);
    }
    // front() is valid here because each group still in the map was made by adding an entry to it.
    for (const auto& [sheet, frames] : framesBySheet) {
        ADD_FAILURE() << where(frames.front()) << ": frame of " << sheet << ", which no sheet line lists";
    }
}

TEST_F(AssetManifestTest, ImagesStripsAndCharacterMapsDecodeAtTheirSizes) {
    // The loop variable is a std::string so that the comparisons with "strip" and "charmap"
    // compare text and not pointers.
    for (const std::string kind : {"image", "strip", "charmap"}) {
        for (const Entry& e : entriesOf(manifest_, kind)) {
            const std::string path = fullPath(e.words.at(0));
            engine::Image image;
            // An ASSERT, since the size checks below mean nothing for a picture that did not load;
            // the && keeps an empty path from reaching loadFile.
            ASSERT_TRUE(!path.empty() && image.loadFile(path))
                << where(e) << ": " << e.words[0] << " does not load";
            if (kind == "strip") {
                const int frames = std::stoi(e.words.at(1));
                // Frames lie side by side in one row: 8 frames in a picture of 512 x 64 leave no
                // remainder, and 512 / 8 = 64 equals the height. The manifest's count must be at
                // least 1, as it divides the width.
                EXPECT_EQ(image.getWidth() % frames, 0) << where(e);
                EXPECT_EQ(image.getWidth() / frames, image.getHeight())
                    << where(e) << ": square frames expected";
            }
            if (kind == "charmap") {
                // Twelve cells from "." to "9" at the "-hd" scale of two pixels a point.
                const int cellWidth = std::stoi(e.words.at(1));
                // Cell sizes in the manifest are in points. A cell of 10 x 16 needs a picture of
                // 12 * 10 * 2 = 240 by 16 * 2 = 32 pixels.
                const int cellHeight = std::stoi(e.words.at(2));
                EXPECT_EQ(image.getWidth(), 12 * cellWidth * 2) << where(e);
                EXPECT_EQ(image.getHeight(), cellHeight * 2) << where(e);
                // The text uses each of the twelve characters from "." to "9" once; they are
                // consecutive in ASCII, so "." as the first character maps them all onto the
                // strip's cells.
                engine::LabelAtlas* label =
                    engine::LabelAtlas::create("/0123456789.", e.words[0], cellWidth, cellHeight, '.');
                ASSERT_NE(label, nullptr) << where(e);
                EXPECT_NE(label->getTexture(), nullptr) << where(e);
                // The content size is in points, so the factor of two is absent: cells 10 wide
                // give 120.
                EXPECT_FLOAT_EQ(label->getContentSize().width, 12.0f * cellWidth) << where(e);
            }
        }
    }
}

// A font holds a character when a label of that character alone draws one glyph.
std::vector<std::string> missingCharacters(const std::string& font,
                                           const std::set<std::u32string>& characters) {
    std::vector<std::string> missing;
    for (const std::u32string& wide : characters) {
        const std::string character(wide.begin(), wide.end());
        engine::LabelBMFont* label = engine::LabelBMFont::create(character, font);
        if (!label || label->getChildrenCount() != 1) {
            missing.push_back(character);
        }
    }
    // Frees the labels made in the loop, one per character, before the next font is tried. Labels
    // the caller created earlier may go with them, so it must not use those after this call.
    engine::AutoreleasePool::shared().drain();
    return missing;
}

TEST_F(AssetManifestTest, FontsParseAndHoldEveryCharacterTheirTextsUse) {
    const std::vector<Entry> named = entriesOf(manifest_, "langfont");
    ASSERT_FALSE(named.empty());
    for (const Entry& e : named) {
        // The language file holds only the base name of the font; "-hd.fnt" completes it.
        const std::string base = localizedValue(e.words.at(0), e.words.at(1).c_str());
        ASSERT_FALSE(base.empty()) << where(e) << ": no " << e.words[1] << " in Localized_" << e.words[0];
        const std::string font = base + "-hd.fnt";
        // A label without text is enough to have the font parsed, so a broken font is reported as
        // such and not as one that lacks every character.
        engine::LabelBMFont* label = engine::LabelBMFont::create("", font);
        ASSERT_TRUE(label && label->hasFont()) << where(e) << ": " << font << " does not parse";
        const std::vector<std::string> missing = missingCharacters(font, charactersOfLanguage(e.words[0]));
        EXPECT_TRUE(missing.empty()) << where(e) << ": " << font << " lacks " << missing.size()
                                     << " characters, first " << (missing.empty() ? "" : missing.front());
    }
    for (const Entry& e : entriesOf(manifest_, "font")) {
        std::set<std::u32string> characters;
        // The second word is taken byte by byte, so "0123" asks for four characters. It must be
        // ASCII, and a space cannot be asked for, because spaces separate the manifest's words.
        for (char c : e.words.at(1)) {
            characters.insert(std::u32string(1, static_cast<char32_t>(c)));
        }
        EXPECT_TRUE(missingCharacters(e.words[0], characters).empty()) << where(e) << ": " << e.words[0];
    }
}

TEST_F(AssetManifestTest, SoundsDecodeAndTheMusicStreams) {
    engine::AudioEngine::getInstance()->start(engine::AudioBackend::Automatic);
    // The point is to decode through the real mixer, so the test stops if the engine has a
    // recording device instead.
    ASSERT_EQ(engine::AudioEngine::getInstance()->getRecordingDevice(), nullptr)
        << "no SDL2_mixer device opened (SDL_AUDIODRIVER=dummy expected)";
    engine::AudioDevice& device = engine::AudioEngine::getInstance()->getDevice();
    for (const Entry& e : entriesOf(manifest_, "sound")) {
        const std::string path = fullPath(e.words.at(0));
        EXPECT_TRUE(!path.empty() && device.preloadEffect(path)) << where(e) << ": " << e.words[0];
    }
    for (const Entry& e : entriesOf(manifest_, "music")) {
        const std::string path = fullPath(e.words.at(0));
        EXPECT_TRUE(!path.empty() && device.playMusic(path, false)) << where(e) << ": " << e.words[0];
        // Each piece is stopped before the next one starts.
        device.stopMusic(true);
    }
    // The engine is taken down so that later tests do not inherit the opened device.
    engine::AudioEngine::destroyInstance();
}

TEST_F(AssetManifestTest, ParticleDefinitionsLoad) {
    for (const Entry& e : entriesOf(manifest_, "particle")) {
        EXPECT_FALSE(fullPath(e.words.at(0)).empty()) << where(e) << ": " << e.words[0] << " is not found";
        // Created from the bare name, not the path found above, so that the engine's own lookup is
        // tested too.
        EXPECT_NE(engine::ParticleSystem::create(e.words[0]), nullptr) << where(e) << ": " << e.words[0];
    }
}

TEST_F(AssetManifestTest, LayoutsParseWithTheirWidgetsAndEveryFrameTheyShow) {
    // Layouts draw from the sheets of their screens; with every sheet loaded each frame they name
    // must be there.
    for (const Entry& sheet : entriesOf(manifest_, "sheet")) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.words.at(0));
    }
    // The group captures the name between the quotes: "frame": "ok.png" yields ok.png. An empty
    // name does not match, as at least one character is required, so widgets without a picture
    // pass.
    const std::regex frameReference("\"frame\"\\s*:\\s*\"([^\"]+)\"");
    for (const Entry& e : entriesOf(manifest_, "layout")) {
        const std::string path = fullPath(e.words.at(0));
        ASSERT_FALSE(path.empty()) << where(e) << ": " << e.words[0] << " is not found";
        engine::Widget* root = engine::LayoutReader::widgetFromJsonFile(e.words[0]);
        ASSERT_NE(root, nullptr) << where(e) << ": " << e.words[0] << " does not parse";
        // Word 0 is the layout file; the words after it name widgets that must be somewhere in its
        // tree.
        for (std::size_t i = 1; i < e.words.size(); ++i) {
            EXPECT_NE(engine::Widget::seekWidgetByName(root, e.words[i]), nullptr)
                << where(e) << ": " << e.words[0] << " has no widget " << e.words[i];
        }
        std::ifstream in(path);
        // The raw text is searched, so a frame name counts wherever it stands in the file. The
        // string needs a name of its own because the regex iterators point into it during the
        // loop.
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(json.begin(), json.end(), frameReference);
             it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame((*it)[1].str()))
                << e.words[0] << " shows the frame " << (*it)[1] << ", which no sheet holds";
        }
    }
}

TEST_F(AssetManifestTest, LanguageFilesShipAndNothingGeneratedIsUnlisted) {
    std::set<std::string> listed;
    for (const Entry& e : manifest_) {
        // The first word of these kinds is a sheet or a language, not a file of their own. Listing
        // a frame's sheet here would hide that the sheet has no line itself.
        if (e.kind != "frame" && e.kind != "langframe" && e.kind != "langfont" && !e.words.empty()) {
            listed.insert(e.words[0]);
        }
        if (e.kind == "text") {
            EXPECT_FALSE(fullPath(e.words.at(0)).empty()) << where(e) << ": " << e.words[0];
        }
    }
    // Fonts named by the language files, and what sheets and fonts bring along, are accounted for
    // through their owners.
    for (const Entry& e : entriesOf(manifest_, "langfont")) {
        listed.insert(localizedValue(e.words.at(0), e.words.at(1).c_str()) + "-hd.fnt");
    }
    for (const auto& item : fs::recursive_directory_iterator(kAssetRoot)) {
        if (!item.is_regular_file()) {
            continue;
        }
        // Files are matched by name without their folder, so the manifest must give bare names,
        // and files of the same name in two folders share one entry.
        const std::string name = item.path().filename().string();
        const std::string stem = item.path().stem().string();
        // The suffix is 8 characters long; asking for more than 8 keeps the subtraction from
        // wrapping round on short names.
        const bool companion = name.size() > 8 && name.compare(name.size() - 8, 8, ".pvr.ccz") == 0;
        // digits.png passes when digits.fnt is listed, so a font's page must share its stem. The
        // list must be complete before this loop starts.
        const bool fontPage = item.path().extension() == ".png" && listed.count(stem + ".fnt");
        if (companion || fontPage || name == "settings.json" || name == "manifest.txt") {
            continue;
        }
        EXPECT_TRUE(listed.count(name))
            << item.path() << " is generated or shipped but not in assets/manifest.txt";
    }
}

// The wheel's twelve segments run clockwise from the pointer at the top, 30 degrees each, so that
// the wheel stopping at 3255 − 30 × k degrees shows segment k under the pointer. Segments 2, 5, 8
// and 11 win nothing and are drawn dark; the prize segments are light.
TEST_F(AssetManifestTest, WheelSegmentsRunClockwiseFromThePointer) {
    loadSheetAlone("spin.plist");
    engine::SpriteFrame* wheel = engine::SpriteFrameCache::getInstance()->spriteFrameByName("spin_wheel.png");
    ASSERT_NE(wheel, nullptr);
    engine::Image texture;
    ASSERT_TRUE(texture.loadFile(fullPath("spin.pvr.ccz")));
    // The wheel's centre is the untrimmed picture's: the kept rectangle's centre less its offset (y up).
    const engine::Rect& rect = wheel->getRectInPixels();
    // With the kept rectangle at x 10, 100 wide and shifted by +3, its centre is 60 and the
    // wheel's is 57. For y the offset is added, since texture rows run downwards.
    const double centreX = rect.origin.x + rect.size.width / 2 - wheel->getOffsetInPixels().x;
    const double centreY = rect.origin.y + rect.size.height / 2 + wheel->getOffsetInPixels().y;
    const double radius = wheel->getOriginalSizeInPixels().width / 2;
    for (int segment = 1; segment <= 12; ++segment) {
        // The middle of the segment, in radians: segment 1 is sampled at 15 degrees and segment 4
        // at 105. Sine for x and minus cosine for y make the angle start at the top and grow
        // clockwise.
        const double angle = (30.0 * (segment - 1) + 15.0) * 3.14159265358979 / 180.0;
        const int x = static_cast<int>(centreX + 0.2 * radius * std::sin(angle));
        const int y = static_cast<int>(centreY - 0.2 * radius * std::cos(angle));
        // 2, 5, 8 and 11 are the numbers from 1 to 12 that leave 2 when divided by 3.
        const bool prize = segment % 3 != 2;
        const int blue = texture.pixelAt(x, y)[2];
        EXPECT_EQ(blue > 150, prize) << "segment " << segment << " has blue " << blue;
    }
}

// The generator writes the same bytes on every run.
TEST(AssetGenerator, WritesTheSameBytesEveryRun) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("reef-assetgen-" + std::to_string(::getpid()));
    const std::string tool = std::string(REEF_BINARY_DIR) + "/tools/assetgen/assetgen";
    std::map<std::string, std::string> first;
    for (int run = 0; run < 2; ++run) {
        const fs::path out = scratch / std::to_string(run);
        // The quotes let paths with spaces through the shell. Only standard output is dropped, so
        // the tool's error messages still show.
        const std::string command = "'" + tool + "' --source '" + REEF_SOURCE_DIR + "/assets' --out '" +
                                    out.string() + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        for (const auto& item : fs::recursive_directory_iterator(out)) {
            if (!item.is_regular_file()) {
                continue;
            }
            std::ifstream in(item.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The path relative to the run's own folder is the key, so 0/fonts/a.fnt and
            // 1/fonts/a.fnt are compared with each other.
            const std::string name = fs::relative(item.path(), out).string();
            if (run == 0) {
                first[name] = bytes;
            } else {
                // The count comes first so that first[name] does not insert an empty entry for a
                // file only the second run wrote. Compared files are erased, which leaves those
                // the second run did not write.
                EXPECT_TRUE(first.count(name) && first[name] == bytes) << name << " differs between runs";
                first.erase(name);
            }
        }
    }
    EXPECT_TRUE(first.empty()) << first.size() << " files of the first run are missing from the second";
    fs::remove_all(scratch);
}

}  // namespace
