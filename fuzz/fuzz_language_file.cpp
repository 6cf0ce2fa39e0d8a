// A language string file ("Localized_en"), read as the game reads it on the first lookup.
#include "FuzzSupport.h"
#include "engine/files/FileUtils.h"
#include "state/LocalizedString.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::writeScratchFile("Localized_en", fuzzsupport::text(data, size));
    engine::FileUtils::getInstance()->purgeCachedEntries();
    localized::clearCache();
    for (const char* key : {"Stage", "Remain", "FontNameContent", "BonusGetDay7", ""}) {
        LocalizedString(key, "");
    }
    localized::fontFile("FontNameBtn");
    // The texts with placeholders, as the screens fill them: a text of any form never reaches printf.
    localized::formatInts("Stage", {7});
    localized::formatInts("Blocks", {3, 45, 9});
    localized::formatInts("NoCoin", {30, 12});
    localized::formatInts("UsePoint", {25});
    fuzzsupport::finishInput();
    return 0;
}
