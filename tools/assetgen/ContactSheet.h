#pragma once

#include <string>
#include <vector>

#include "Catalog.h"

namespace assetgen {

// One review page: every frame of every sheet and every image, each drawn into a tile with its
// name, grouped under the name of the file that holds it, and the top of every bitmap-font page.
class ContactSheet {
public:
    // Writes the page as a PNG; `fontPages` are the PNG pages of baked fonts. False when it cannot
    // be written.
    static bool write(const std::string& path, const Catalog& catalog,
                      const std::vector<std::string>& fontPages);
};

}  // namespace assetgen
