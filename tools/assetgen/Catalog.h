#pragma once

#include <map>
#include <string>
#include <vector>

#include "Art.h"

namespace assetgen {

// One picture: its name, its size in points and the painter that draws it.
struct FrameArt {
    std::string name;
    double width;
    double height;
    art::Painter paint;
};

// A sprite sheet: a property list naming the frames and the enciphered texture holding them.
struct SheetPlan {
    std::string folder;       // search-path folder under the asset root
    std::string plistName;    // e.g. "gamescreen-hd.plist" or "spin.plist"
    std::string textureName;  // e.g. "gamescreen-hd.pvr.ccz"
    std::vector<FrameArt> frames;
};

// A stand-alone PNG image (strips, character maps, particle images, splash pictures).
struct ImagePlan {
    std::string folder;
    FrameArt art;  // art.name is the file name
};

// The captions each language file names, as frame name → caption text, per language.
using CaptionTexts = std::map<std::string, std::map<std::string, std::string>>;

// Every sheet and image the game names.
struct Catalog {
    std::vector<SheetPlan> sheets;
    std::vector<ImagePlan> images;
};

// Builds the catalog; `captions` holds, for "en", "zh" and "jp", the caption frames named by the
// language files and the text each shows.
Catalog buildCatalog(const CaptionTexts& captions);

}  // namespace assetgen
