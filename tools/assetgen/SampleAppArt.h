#pragma once

#include <vector>

#include "Catalog.h"

namespace assetgen {

// The icons and posters of the sample apps that the reference web service promotes (its folder
// tools/webservice/sample_apps names them); the game downloads them, it never loads them from here.
std::vector<ImagePlan> sampleAppImages();

}  // namespace assetgen
