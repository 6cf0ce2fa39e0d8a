// Property lists: every file of ours that is not a layout, a font or a picture is one.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/data/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::RefPtr<engine::Ref> root =
        engine::PropertyList::parse(fuzzsupport::text(data, size), "fuzz");
    // Whatever was read can be written, and what is written reads back.
    std::string xml;
    if (root && engine::PropertyList::serialize(root.get(), xml) &&
        !engine::PropertyList::parse(xml, "again")) {
        std::abort();
    }
    fuzzsupport::finishInput();
    return 0;
}
