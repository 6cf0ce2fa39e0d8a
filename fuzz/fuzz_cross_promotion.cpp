// The cross-promotion list as the web service sends it (and the cache keeps it).
#include "FuzzSupport.h"
#include "platform/RecommendManage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RecommendManage* manager = RecommendManage::sharedIcon();
    manager->createRecommendInfoFromText(fuzzsupport::text(data, size));
    manager->winAdChance();
    RecommendManage::destroyShared();
    fuzzsupport::finishInput();
    return 0;
}
