#include "screens/DialogPreparation.h"

#include <string>

#include "board/VariableCell.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "state/LocalizedString.h"

namespace {

// The cache keeps what it decoded; the dialog's labels and sprites take it from there.
void askFor(const std::string& file) {
    if (!file.empty()) {
        engine::TextureCache::getInstance()->addImageAsync(file, nullptr);
    }
}

}  // namespace

DialogPreparation::Step DialogPreparation::sheet(const char* name) {
    return [name] {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            VariableCell::sharedBank()->getPlistFile(name));
    };
}

DialogPreparation::Step DialogPreparation::picture(const char* name) {
    return [name] { askFor(VariableCell::sharedBank()->getPngFile(name)); };
}

DialogPreparation::Step DialogPreparation::fontPicture(const char* fontKey) {
    return [fontKey] { askFor(engine::LabelBMFont::pagePictureOf(localized::fontFile(fontKey))); };
}
