#pragma once

#include <cstddef>
#include <string>

#include "engine/base/RefPtr.h"

namespace engine {

class Ref;

// Apple XML property lists (plist 1.0), read and written.
//
// Values map to engine objects: <dict> to Dictionary, <array> to Array, and every scalar to a String
// that remembers its kind (<string> text, <integer>, <real>, <true/> and <false/> as "true"/"false").
// <date> and <data> are read as text Strings holding the element's text (data with its white space
// removed). Written files open with the standard XML declaration and Apple DOCTYPE, so any standard
// plist reader takes them.
//
// The reader never expands entities nor reads external files: the DOCTYPE is skipped, and a document
// that declares entities is refused. Main thread only: the objects it makes are autoreleased.
class PropertyList {
public:
    // Parses property-list XML. Returns the root value, or nothing (and logs one line naming
    // `sourceName`) when the text is malformed, truncated, not a plist or declares entities.
    static RefPtr<Ref> parse(const std::string& xml, const std::string& sourceName);
    // Reads and parses the file at `path` (a full path, or a name resolved through the search paths).
    // Returns nothing, with one log line, when it is missing, longer than `mostBytes` or cannot be
    // parsed.
    static RefPtr<Ref> readFile(const std::string& path, std::size_t mostBytes = kMostFileBytes);
    // Default cap of readFile: far above any property list of ours.
    static constexpr std::size_t kMostFileBytes = 64u << 20;

    // Writes `root` (a Dictionary, Array or String tree) as property-list XML into `xml`.
    // Returns false, with one log line, when a value cannot be written: an object of another class, or
    // text that XML 1.0 cannot carry (invalid UTF-8, control characters other than tab, line feed and
    // carriage return).
    static bool serialize(const Ref* root, std::string& xml);
    // Serialises `root` and writes it to `path` atomically (FileUtils::writeFileAtomically).
    // Returns whether the file was written; on failure the previous file is left whole.
    static bool writeFile(const Ref* root, const std::string& path);
};

}  // namespace engine
