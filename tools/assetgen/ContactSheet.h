#pragma once

#include <string>

#include "Catalog.h"

namespace assetgen {

// One review page: every frame of every sheet and every image, each drawn into a tile with its
// name, grouped under the name of the file that holds it.
class ContactSheet {
public:
    // Writes the page as a PNG; false when it cannot be written.
    static bool write(const std::string& path, const Catalog& catalog);
};

}  // namespace assetgen
