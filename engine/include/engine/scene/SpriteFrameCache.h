#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Sprite frames by name, filled from sprite sheets (property lists described in docs/formats.md).
// Main thread only.
class SpriteFrameCache {
public:
    // The cache of the process (created on first use, never destroyed).
    static SpriteFrameCache* getInstance();

    // Adds every frame of the sheet `plist` (a file name or full path), loading the texture it names
    // through the texture cache. A sheet already added is left as it is. A missing or malformed sheet,
    // or one whose texture cannot be loaded, adds nothing and logs; a bad frame (rotated, or outside
    // its texture) is skipped with a log line naming it.
    void addSpriteFramesWithFile(const std::string& plist);
    // Same, with the frames cut from `texture` instead of the texture the sheet names.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Adds (or replaces) one frame under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame called `name`; null, with one log line naming it, when there is none.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Whether a frame called `name` is cached (never logs).
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    // Removes the frames the sheet `plist` added (the sheet can then be added again).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Removes every frame and forgets every sheet.
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() = delete;
    void addSheet(const std::string& plist, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // The frame names of every sheet added, by the sheet's full path.
    std::map<std::string, std::vector<std::string>> sheets_;
};

}  // namespace engine
