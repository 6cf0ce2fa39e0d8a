// Sprite sheets ("NAME-hd.plist"): the frames of a sheet over a small picture of its own, on an
// offscreen renderer, as the screens load their sheets.
#include <memory>

#include "FuzzSupport.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    static std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createOffscreen(64, 64);
    engine::Director::getInstance()->setRenderer(renderer.get());
    engine::Image(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 200))
        .savePng(fuzzsupport::scratchDirectory() + "sheet.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::writeScratchFile("sheet.plist", fuzzsupport::text(data, size));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("sheet.plist");
    frames->removeSpriteFrames();
    fuzzsupport::finishInput();
    return 0;
}
