// Particle definitions: the property lists the bursts, bubbles and trails are made from.
#include "FuzzSupport.h"
#include "particles/ParticleDefinition.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ParticleDefinition::parse(fuzzsupport::text(data, size), "fuzz.plist");
    fuzzsupport::finishInput();
    return 0;
}
