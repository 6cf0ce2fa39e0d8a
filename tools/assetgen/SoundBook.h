#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SoundSynth.h"

namespace assetgen {

// One sound file the game plays: its name in the "sound" folder, how it is stored and how it is
// synthesised.
struct SoundPlan {
    enum class Format { Wav, Mp3 };
    std::string fileName;
    Format format;
    bool loops;
    std::function<SoundSynth()> make;
};

// Every effect and the background tune.
std::vector<SoundPlan> soundPlans();

}  // namespace assetgen
