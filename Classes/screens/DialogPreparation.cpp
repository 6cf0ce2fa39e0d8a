/*
 * Makes small loading jobs that can be run one by one before a dialog opens. Each function only
 * returns a closure: registry, font and cache are looked up when the step runs, so the order of
 * running matters, with a sheet before the pictures of its frames.
 */
#include "screens/DialogPreparation.h"

#include <string>

#include "board/VariableCell.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "state/LocalizedString.h"

namespace {

// The picture's texture, its pixels read when first drawn: ahead of that, in the background, where the
// texture cache reads ahead (a window); the dialog's labels and sprites take it from the cache.
void askFor(const std::string& file) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // An empty file name gives no texture, and the step then does nothing.
    if (engine::Texture2D* texture = file.empty() ? nullptr : textures->addImageReadOnDraw(file)) {
        textures->readAhead(texture);
    }
}

}  // namespace

DialogPreparation::Step DialogPreparation::sheet(const char* name) {
    // Only the pointer is captured, so the name must outlive the step; a string literal does.
    return [name] {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            VariableCell::sharedBank()->getPlistFile(name));
    };
}

DialogPreparation::Step DialogPreparation::sheetPicturesOf(std::vector<const char*> frameNames) {
    return [frameNames = std::move(frameNames)] {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* name : frameNames) {
            // A name that is not loaded yet is skipped silently, which is what happens if this
            // step runs before its sheet's.
            if (const engine::SpriteFrame* frame = frames->spriteFrameByName(name)) {
                engine::TextureCache::getInstance()->readAhead(frame->getTexture());
            }
        }
    };
}

DialogPreparation::Step DialogPreparation::picture(const char* name) {
    return [name] { askFor(VariableCell::sharedBank()->getPngFile(name)); };
}

DialogPreparation::Step DialogPreparation::fontDescription(const char* fontKey) {
    // Called for its effect of reading the description; the returned file name is not needed here.
    return [fontKey] { engine::LabelBMFont::pagePictureOf(localized::fontFile(fontKey)); };
}

DialogPreparation::Step DialogPreparation::fontPicture(const char* fontKey) {
    return [fontKey] { askFor(engine::LabelBMFont::pagePictureOf(localized::fontFile(fontKey))); };
}
