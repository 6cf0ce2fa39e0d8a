// The Debian package that cpack makes installs a working game: unpacked into a scratch root, it holds
// the program, its assets, a menu entry and the icon that entry names, and the program started from
// there finds its own assets and reaches the main menu. The package keeps Debian's rules (lintian has
// nothing to say), its software-centre metadata passes AppStream's checker, and its manual page
// describes the options and script commands the program's --help lists.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <cjson/cJSON.h>

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `command` through the shell; its exit status, with everything it printed in `output`.
int run(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The keys of the [Desktop Entry] group of a .desktop file.
std::map<std::string, std::string> desktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    bool inEntry = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
        } else if (const auto equals = line.find('='); inEntry && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// The width and height a PNG file's header gives, or 0 × 0 when it is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    const auto word = [&bytes](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return {word(16), word(20)};
}

class DesktopPackage : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("reef-package-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // Makes the package and unpacks it into scratch/root; the package file.
    fs::path buildAndUnpack() {
        std::string output;
        const std::string cpack = "cpack -G DEB --config '" + std::string(REEF_BINARY_DIR) +
                                  "/CPackConfig.cmake' -B '" + (scratch_ / "out").string() + "'";
        EXPECT_EQ(run(cpack, output), 0) << output;
        fs::path package;
        for (const auto& item : fs::directory_iterator(scratch_ / "out")) {
            if (item.path().extension() == ".deb") {
                package = item.path();
            }
        }
        EXPECT_FALSE(package.empty()) << "cpack wrote no .deb: " << output;
        if (!package.empty()) {
            EXPECT_EQ(
                run("dpkg-deb -x '" + package.string() + "' '" + (scratch_ / "root").string() + "'", output),
                0)
                << output;
        }
        return package;
    }

    fs::path scratch_;
};

// What a headless run of the unpacked program that stays 4 s on the menu printed and showed: the
// running scene's first child, and whether the menu's play button is on screen.
struct MenuRun {
    int status = -1;
    std::string output;
    std::string screen;
    bool playButtonShows = false;
};

TEST_F(DesktopPackage, InstallsTheProgramItsAssetsAMenuEntryAndTheIconAndThenStartsFromThere) {
    const fs::path package = buildAndUnpack();
    ASSERT_FALSE(package.empty());
    std::string output;
    ASSERT_EQ(run("dpkg-deb -f '" + package.string() + "' Package Depends", output), 0) << output;
    EXPECT_NE(output.find("Package: reefglimmer\n"), std::string::npos) << output;
    for (const char* needed :
         {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "fonts-dejavu-core", "fonts-wqy-microhei"}) {
        EXPECT_NE(output.find(needed), std::string::npos) << "the package does not depend on " << needed;
    }

    const fs::path usr = scratch_ / "root" / "usr";
    EXPECT_TRUE(fs::exists(usr / "games" / "reefglimmer"));
    EXPECT_FALSE(fs::exists(usr / "bin"));
    for (const char* asset :
         {"settings.json", "Localized_en", "paker/menuscreen-hd.plist", "sound/background.mp3"}) {
        EXPECT_TRUE(fs::exists(usr / "share" / "reefglimmer" / asset)) << asset << " is not installed";
    }

    // A desktop menu skips an entry that breaks the desktop-entry rules, so the entry must pass
    // Debian's own checker with nothing to say.
    const fs::path entryFile = usr / "share" / "applications" / "reefglimmer.desktop";
    EXPECT_EQ(run("desktop-file-validate '" + entryFile.string() + "'", output), 0) << output;
    EXPECT_EQ(output, "") << output;
    const auto entry = desktopEntry(readWhole(entryFile));
    const auto value = [&entry](const char* key) { return entry.count(key) ? entry.at(key) : std::string(); };
    EXPECT_EQ(value("Type"), "Application");
    EXPECT_EQ(value("Exec"), "/usr/games/reefglimmer");
    EXPECT_FALSE(value("Name").empty());
    EXPECT_NE(value("Categories").find("Game;"), std::string::npos);
    EXPECT_EQ(value("Icon"), "reefglimmer");
    for (unsigned size : {48u, 64u, 128u, 256u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const auto [width, height] =
            pngSize(readWhole(usr / "share" / "icons" / "hicolor" / folder / "apps" / "reefglimmer.png"));
        EXPECT_EQ(width, size) << folder;
        EXPECT_EQ(height, size) << folder;
    }

    // Started from the unpacked root with no asset option, as the menu entry starts it.
    const auto startOnMenu = [&](const std::string& name) {
        MenuRun result;
        const fs::path data = scratch_ / ("data-" + name);
        const fs::path dumpFile = scratch_ / (name + ".json");
        fs::create_directories(data);
        std::ofstream(scratch_ / "script.txt") << "seconds 4\ndump " << dumpFile.string() << "\nquit\n";
        const std::string command = "cd '" + scratch_.string() + "' && SDL_AUDIODRIVER=dummy '" +
                                    (usr / "games" / "reefglimmer").string() +
                                    "' --headless --seed 3 --data-dir '" + data.string() + "' --script '" +
                                    (scratch_ / "script.txt").string() + "'";
        result.status = run(command, result.output);
        const std::string text = readWhole(dumpFile);
        if (cJSON* dump = cJSON_Parse(text.c_str())) {
            const cJSON* first =
                cJSON_GetArrayItem(cJSON_GetObjectItem(cJSON_GetObjectItem(dump, "scene"), "children"), 0);
            result.screen = first ? cJSON_GetObjectItem(first, "class")->valuestring : "";
            cJSON_Delete(dump);
        }
        result.playButtonShows = text.find("\"btn_start.png\"") != std::string::npos;
        return result;
    };
    const MenuRun installed = startOnMenu("installed");
    ASSERT_EQ(installed.status, 0) << installed.output;
    EXPECT_EQ(installed.screen, "MainMenu");
    EXPECT_TRUE(installed.playButtonShows);
    // Without the installed menu sheet the play button is gone: the program read the unpacked assets,
    // not the build's.
    fs::remove(usr / "share" / "reefglimmer" / "paker" / "menuscreen-hd.plist");
    const MenuRun withoutSheet = startOnMenu("without-sheet");
    ASSERT_EQ(withoutSheet.status, 0) << withoutSheet.output;
    EXPECT_EQ(withoutSheet.screen, "MainMenu");
    EXPECT_FALSE(withoutSheet.playButtonShows);
}

// The package as lintian sees it (every tag, information ones too, so that the output shows them),
// and its metainfo file as a software centre's AppStream checker sees it.
TEST_F(DesktopPackage, LintianAndTheAppStreamCheckerHaveNoErrorOrWarning) {
    const fs::path package = buildAndUnpack();
    ASSERT_FALSE(package.empty());
    std::string output;
    const int lintian =
        run("lintian --display-info --fail-on error,warning '" + package.string() + "'", output);
    EXPECT_EQ(lintian, 0) << output;
    for (const std::regex& tag : {std::regex("(^|\n)E: "), std::regex("(^|\n)W: ")}) {
        EXPECT_FALSE(std::regex_search(output, tag)) << output;
    }

    const fs::path metainfo =
        scratch_ / "root" / "usr" / "share" / "metainfo" / "com.lumora.reefglimmer.metainfo.xml";
    ASSERT_TRUE(fs::exists(metainfo));
    EXPECT_EQ(run("appstreamcli validate --no-net --explain '" + metainfo.string() + "'", output), 0)
        << output;
    // The metadata names the menu entry it belongs to, which the package holds.
    const std::string text = readWhole(metainfo);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">reefglimmer.desktop</launchable>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(scratch_ / "root" / "usr" / "share" / "applications" / "reefglimmer.desktop"));
    EXPECT_NE(text.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    EXPECT_TRUE(
        std::regex_search(text, std::regex("<image type=\"source\"[^>]*>https://[^<]+\\.png</image>")));
}

// Every `--option` of `text`, and every script command of its "script commands:" part.
struct Documented {
    std::set<std::string> options;
    std::set<std::string> commands;
};

Documented fromHelp(const std::string& help) {
    Documented found;
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator();
         ++it) {
        found.options.insert(it->str());
    }
    // "script commands: wait FRAMES | seconds S | ... (points ...)": the first word of each part.
    const auto start = help.find("script commands:");
    const auto end = help.find("(points", start);
    std::string list = help.substr(start + 16, end - start - 16);
    std::istringstream parts(std::regex_replace(list, std::regex("\\|"), "\n"));
    for (std::string part; std::getline(parts, part);) {
        std::istringstream words(part);
        if (std::string name; words >> name) {
            found.commands.insert(name);
        }
    }
    return found;
}

// The same read from the roff source of the manual page: its option and script command items.
Documented fromManualPage(const std::string& roff) {
    Documented found;
    std::istringstream lines(roff);
    std::string section;
    bool item = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
        } else if (line == ".TP") {
            item = true;
            continue;
        } else if (item) {
            // An item's tag line: ".BI \-\-seed " N"" or ".BR back ", " menu".
            std::string names = std::regex_replace(line, std::regex("\\\\-"), "-");
            const std::regex word(section == "OPTIONS" ? "--[a-z][a-z-]*"
                                                       : "^\\.B[IR]? ([a-z-]+)|\", \" ([a-z-]+)");
            for (auto it = std::sregex_iterator(names.begin(), names.end(), word);
                 it != std::sregex_iterator(); ++it) {
                if (section == "OPTIONS") {
                    found.options.insert(it->str());
                } else if (section == "SCRIPT COMMANDS") {
                    found.commands.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
                }
            }
        }
        item = false;
    }
    return found;
}

TEST_F(DesktopPackage, TheManualPageDescribesWhatHelpLists) {
    const fs::path package = buildAndUnpack();
    ASSERT_FALSE(package.empty());
    const fs::path root = scratch_ / "root";
    std::string help;
    ASSERT_EQ(run("'" + (root / "usr" / "games" / "reefglimmer").string() + "' --help", help), 0) << help;
    std::string roff;
    const fs::path page = root / "usr" / "share" / "man" / "man6" / "reefglimmer.6.gz";
    ASSERT_EQ(run("gzip -dc '" + page.string() + "'", roff), 0) << roff;

    const Documented helped = fromHelp(help);
    const Documented manual = fromManualPage(roff);
    EXPECT_GT(helped.options.size(), 15u);
    EXPECT_GT(helped.commands.size(), 12u);
    EXPECT_EQ(manual.options, helped.options);
    EXPECT_EQ(manual.commands, helped.commands);

    // The changelog's newest entry is this version's.
    std::string changelog;
    ASSERT_EQ(run("gzip -dc '" + (root / "usr/share/doc/reefglimmer/changelog.gz").string() + "'", changelog),
              0);
    std::string version;
    ASSERT_EQ(run("dpkg-deb -f '" + package.string() + "' Version", version), 0);
    EXPECT_EQ(changelog.rfind("reefglimmer (" + version.substr(0, version.find('\n')) + ")", 0), 0u)
        << changelog;
}

}  // namespace
