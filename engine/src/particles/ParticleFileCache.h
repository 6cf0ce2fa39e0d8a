#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"
#include "particles/ParticleDefinition.h"

namespace engine {

// Every particle file read so far, by full path, with the picture it names, so that a burst of
// emitters from one file reads, parses and looks up its picture once. A file changed on disk is read
// again only after clear(). Main thread only.
class ParticleFileCache {
public:
    struct File {
        ParticleDefinition definition;
        // Full path of the picture; empty when the file names none or it could not be found or loaded.
        std::string texturePath;
        // The picture, kept while the file is cached; null when untextured.
        RefPtr<Texture2D> texture;
    };

    static ParticleFileCache& shared();

    // The file `plistFile` (resolved through the search paths), read on first use; its picture is
    // loaded again when the renderer it was made for is gone. Null, with one log line naming the file,
    // when it is missing or breaks the format (such a file is tried again next time). The entry stays
    // valid until clear().
    const File* find(const std::string& plistFile);
    // Forgets every file and lets go of its picture.
    void clear() { files_.clear(); }
    std::size_t size() const { return files_.size(); }

private:
    std::map<std::string, File> files_;
};

}  // namespace engine
