#pragma once

#include <string>

namespace engine {

class Widget;

// Builds widget trees from UI layout files (".ExportJson", the JSON schema in docs/formats.md).
class LayoutReader {
public:
    // The tree described by the file `filename` (a full path, or a name found through the search
    // paths), autoreleased. Null, with one log line naming the file, when it is missing or malformed:
    // then nothing at all is built.
    static Widget* widgetFromJsonFile(const std::string& filename);
    // The tree described by `json`; `sourceName` names it in the log line of a failure.
    static Widget* widgetFromJsonString(const std::string& json, const std::string& sourceName);
};

}  // namespace engine
