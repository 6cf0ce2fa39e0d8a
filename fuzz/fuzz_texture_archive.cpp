// Texture archives (".pvr.ccz") under the default texture-archive key, as the game's sheets load.
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "state/GameSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    const auto& key = GameSettings::shared().getTextureArchiveKey();
    engine::TextureArchive::setKey(key[0], key[1], key[2], key[3]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    engine::TextureArchive::decode(std::vector<std::uint8_t>(data, data + size), "fuzz.pvr.ccz", image);
    return 0;
}
