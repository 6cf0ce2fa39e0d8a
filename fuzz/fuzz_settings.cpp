// The settings file ("settings.json").
#include "FuzzSupport.h"
#include "state/GameSettings.h"

// Applies each input as JSON to the one shared GameSettings, then restores the defaults so
// settings do not carry over.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameSettings::shared().applyJson(fuzzsupport::text(data, size), "fuzz.json");
    GameSettings::shared().resetToDefaults();
    return 0;
}
