#pragma once

#include <string>

#include "Catalog.h"
#include "engine/render/TextureArchive.h"

namespace assetgen {

// Draws the frames of a sheet, cuts each frame's transparent border off, packs them into one texture
// and writes the property list (with each frame's untrimmed size and where its art sat in it) beside
// the enciphered texture archive.
class SheetWriter {
public:
    // Writes `plan` under `root` (root/folder/plistName and root/folder/textureName); false, with a
    // message on stderr, when a file cannot be written or the frames do not fit in engine::Image::kMaxSide
    // pixels.
    static bool write(const SheetPlan& plan, const std::string& root, const engine::TextureArchiveKey& key);
};

}  // namespace assetgen
