// Pictures: every PNG the game draws, the character maps among them, and downloaded icons and posters.
#include "FuzzSupport.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    if (image.loadEncoded(data, size, "fuzz.png") && image.getWidth() > 0) {
        image.flipVertically();
    }
    return 0;
}
