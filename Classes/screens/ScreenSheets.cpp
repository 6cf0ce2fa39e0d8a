/*
 * Drops a departing screen's sheet textures from the cache, building each key from the sheet name,
 * the current resource prefix and the file ending.
 */
#include "screens/ScreenSheets.h"

#include <string>

#include "board/VariableCell.h"
#include "engine/scene/TextureCache.h"

void ScreenSheets::drop(std::initializer_list<const char*> sheets) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* sheet : sheets) {
        textures->removeTextureForKey(std::string(sheet) + VariableCell::sharedBank()->getResPrefix() +
                                      ".pvr.ccz");
    }
    textures->removeUnusedTextures();
}
