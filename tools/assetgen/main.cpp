// assetgen: draws every image, sheet, font and sound the game names into the asset folder.
//
//   assetgen --source DIR --out DIR      write everything under DIR (the build's assets)
//   assetgen --contact-sheet FILE.png    draw every frame and image with its name, for review
//   assetgen --icons DIR                 the program's desktop icon, DIR/reefglimmer-N.png for each size
//
// The output is the same bytes on every run: nothing depends on the time, and every scattered
// detail comes from a fixed seed.
#include <cjson/cJSON.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioFileWriter.h"
#include "BitmapFontBaker.h"
#include "Canvas.h"
#include "Catalog.h"
#include "ContactSheet.h"
#include "FontBook.h"
#include "LanguageFile.h"
#include "SheetWriter.h"
#include "SoundBook.h"

namespace {

using namespace assetgen;

struct Options {
    std::string source;
    std::string out;
    std::string contactSheet;
    std::string icons;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        if (arg == "--source") {
            options.source = argv[++i];
        } else if (arg == "--out") {
            options.out = argv[++i];
        } else if (arg == "--contact-sheet") {
            options.contactSheet = argv[++i];
        } else if (arg == "--icons") {
            options.icons = argv[++i];
        } else {
            return false;
        }
    }
    return !options.contactSheet.empty() || !options.icons.empty() ||
           (!options.source.empty() && !options.out.empty());
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texture-archive key: REEF_TEXTURE_ARCHIVE_KEY when set (as for the game), else the
// settings file's "textureArchiveKey"; 32 hex digits, four 32-bit words most significant first. The key
// itself is never printed.
bool readTextureKey(const std::string& settingsPath, engine::TextureArchiveKey& key) {
    std::string hex;
    if (const char* fromEnvironment = std::getenv("REEF_TEXTURE_ARCHIVE_KEY")) {
        hex = fromEnvironment;
    } else {
        cJSON* root = cJSON_Parse(readWhole(settingsPath).c_str());
        const cJSON* value = cJSON_GetObjectItemCaseSensitive(root, "textureArchiveKey");
        if (cJSON_IsString(value)) {
            hex = value->valuestring;
        }
        cJSON_Delete(root);
    }
    if (hex.size() != 32 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    for (std::size_t word = 0; word < 4; ++word) {
        key[word] = static_cast<std::uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
    }
    return true;
}

// The language files by the names the art uses: "en", "zh", "jp".
struct Languages {
    LanguageFile files[3];
    const char* names[3] = {"en", "zh", "jp"};
};

bool loadLanguages(const std::string& source, Languages& languages) {
    for (int i = 0; i < 3; ++i) {
        const std::string path = source + "/Localized_" + languages.names[i];
        if (!languages.files[i].load(path)) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The caption frames each language file names, with the text each caption shows ("…Text").
CaptionTexts captionTexts(const Languages& languages) {
    const char* keys[4] = {"MenuBestScore", "GameTargetScore", "GameStage", "GameScore"};
    CaptionTexts captions;
    for (int i = 0; i < 3; ++i) {
        for (const char* key : keys) {
            const std::string frameName = languages.files[i].value(key);
            const std::string text = languages.files[i].value(std::string(key) + "Text");
            if (!frameName.empty() && !text.empty()) {
                captions[languages.names[i]][frameName] = text;
            }
        }
    }
    return captions;
}

// Runs the jobs on a few threads; true when every job succeeded.
bool runAll(const std::vector<std::function<bool()>>& jobs) {
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    if (const char* limit = std::getenv("REEF_ASSETGEN_JOBS")) {
        threads = static_cast<unsigned>(std::max(1, std::atoi(limit)));
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                if (!jobs[i]()) {
                    ok = false;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return ok;
}

bool writeImage(const std::string& root, const ImagePlan& plan) {
    Canvas canvas(plan.art.width, plan.art.height);
    plan.art.paint(canvas.context(), plan.art.width, plan.art.height);
    const std::string path = root + "/" + plan.folder + "/" + plan.art.name;
    if (!canvas.writePng(path)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Every effect is brought to one level and the tune 8 dB under it, so that the short pops and clicks
// carry over the music even on a phone's speaker.
constexpr double kEffectLevelDb = -14.0;
constexpr double kMusicLevelDb = kEffectLevelDb - 8.0;

bool writeSound(const std::string& root, const SoundPlan& plan) {
    SoundSynth synth = plan.make();
    synth.finish(plan.loops ? kMusicLevelDb : kEffectLevelDb, plan.loops);
    const std::string path = root + "/sound/" + plan.fileName;
    const bool ok = plan.format == SoundPlan::Format::Wav
                        ? AudioFileWriter::writeWav(path, synth.samples(), SoundSynth::kSampleRate)
                        : AudioFileWriter::writeMp3(path, synth.samples(), SoundSynth::kSampleRate,
                                                    plan.loops ? 128 : 96);
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    }
    return ok;
}

// The desktop icon at the sizes of the freedesktop icon theme folders the package fills.
bool writeIcons(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (int pixels : {48, 64, 128, 256}) {
        Canvas canvas(pixels, pixels, 1.0);
        art::appIcon()(canvas.context(), pixels, pixels);
        const std::string path = folder + "/reefglimmer-" + std::to_string(pixels) + ".png";
        if (!canvas.writePng(path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: assetgen --source DIR --out DIR\n       assetgen --contact-sheet FILE.png "
                     "[--source DIR]\n       assetgen --icons DIR\n");
        return 2;
    }
    if (!options.icons.empty()) {
        return writeIcons(options.icons) ? 0 : 1;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::string source = options.source.empty() ? std::string(REEF_ASSET_SOURCE_DIR) : options.source;
    Languages languages;
    if (!loadLanguages(source, languages)) {
        return 1;
    }
    const Catalog catalog = buildCatalog(captionTexts(languages));

    std::vector<FontPlan> fonts = {spinNumberFont()};
    for (int i = 0; i < 3; ++i) {
        for (FontPlan& plan : fontPlansForLanguage(languages.names[i], languages.files[i])) {
            fonts.push_back(std::move(plan));
        }
    }

    if (!options.contactSheet.empty()) {
        // The fonts are baked into a scratch folder so that the page shows their real glyphs.
        const std::filesystem::path scratch =
            std::filesystem::temp_directory_path() / ("assetgen-contact-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        std::vector<std::string> pages;
        for (const FontPlan& plan : fonts) {
            if (BitmapFontBaker::bake(scratch.string(), plan.baseName, plan.style, plan.glyphs)) {
                pages.push_back((scratch / (plan.baseName + ".png")).string());
            }
        }
        const bool written = ContactSheet::write(options.contactSheet, catalog, pages);
        std::filesystem::remove_all(scratch);
        if (!written) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", options.contactSheet.c_str());
            return 1;
        }
        return 0;
    }

    engine::TextureArchiveKey key{};
    if (!readTextureKey(source + "/settings.json", key)) {
        std::fprintf(stderr, "assetgen: no valid textureArchiveKey (32 hex digits) in %s/settings.json\n",
                     source.c_str());
        return 1;
    }
    for (const char* folder : {"screen", "paker", "sound", "animation", "fonts", "particle"}) {
        std::filesystem::create_directories(std::filesystem::path(options.out) / folder);
    }

    std::vector<std::function<bool()>> jobs;
    // The sound and the biggest sheets first, so the threads finish together.
    const std::vector<SoundPlan> sounds = soundPlans();
    for (const SoundPlan& plan : sounds) {
        jobs.push_back([&, plan] { return writeSound(options.out, plan); });
    }
    for (const SheetPlan& plan : catalog.sheets) {
        jobs.push_back([&] { return SheetWriter::write(plan, options.out, key); });
    }
    for (const ImagePlan& plan : catalog.images) {
        jobs.push_back([&] { return writeImage(options.out, plan); });
    }
    const std::string fontFolder = options.out + "/fonts";
    for (const FontPlan& plan : fonts) {
        jobs.push_back(
            [&] { return BitmapFontBaker::bake(fontFolder, plan.baseName, plan.style, plan.glyphs); });
    }
    const bool ok = runAll(jobs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu sheets, %zu images, %zu fonts, %zu sounds in %.1f s%s\n",
                catalog.sheets.size(), catalog.images.size(), fonts.size(), sounds.size(), seconds,
                ok ? "" : " (with failures)");
    return ok ? 0 : 1;
}
