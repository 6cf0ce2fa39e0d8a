// UI layout files (".ExportJson"): the widget tree a dialog is built from.
#include "FuzzSupport.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LayoutReader::widgetFromJsonString(fuzzsupport::text(data, size), "fuzz.ExportJson");
    fuzzsupport::finishInput();
    return 0;
}
