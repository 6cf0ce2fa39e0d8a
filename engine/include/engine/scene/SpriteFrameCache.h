#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Sprite frames by name, filled from sprite sheets (property lists described in docs/formats.md).
// Sheets may share frame names: a name resolves to the frame of the sheet, of those held, that was
// first added in the run (added again, a sheet keeps its place), and to the next one when that sheet
// goes. So a screen that comes and goes with a sheet of its own never takes over the frames of a sheet
// the game keeps: a sprite the game makes meanwhile does not hold the screen's sheet alive after the
// screen has gone. Main thread only.
//
// A sheet's frames keep its texture alive. Once the texture has left the texture cache (a screen that
// closes drops its sheet's texture by key), the sheet is let go of at the first sweep after nothing but
// the frame cache holds its texture or frames any more: its frames leave and the texture is freed.
// Until then its frames keep working, so a screen still open over a shared sheet loses nothing.
//
// A sheet's picture is read when one of its frames is first drawn, and a sheet that stays may give up
// its pixels again while nothing shows it (releaseIdleSheetPixels). A name whose sheet holds no pixels
// resolves to the same frame of the first added sheet that holds them, when there is one, rather than
// have a second picture read for a frame already in memory.
class SpriteFrameCache {
public:
    // The cache of the process (created on first use, never destroyed).
    static SpriteFrameCache* getInstance();

    // Adds every frame of the sheet `plist` (a file name or full path), with the texture it names from
    // the texture cache (its picture read when one of its frames is first drawn). A sheet already added is
    // left as it is, except that one whose texture was dropped from the texture cache hands that texture back
    // to it, and one whose texture belongs to a renderer that is gone is added again from a fresh texture. A
    // missing or malformed sheet, or one whose texture cannot be loaded, adds nothing and logs; a bad frame
    // (rotated, or outside its texture) is skipped with a log line naming it.
    void addSpriteFramesWithFile(const std::string& plist);
    // Same, with the frames cut from `texture` instead of the texture the sheet names. Such a sheet
    // is swept like the others when `texture` is a texture cache's texture, and otherwise stays until
    // it is removed.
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
    // Removes every frame and forgets every sheet, and the order they came in.
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }
    // Whether the sheet `plist` is held (its frames may be in use after its texture was dropped).
    bool hasSheet(const std::string& plist) const;

    // Lets go of every sheet whose texture was dropped from the texture cache and that nothing uses
    // any more. The director calls it after each frame, once the frame's released objects are gone;
    // it costs next to nothing when no texture has left the texture cache. Returns whether it let a
    // sheet go.
    bool removeUnusedDroppedSheets();
    // Lets go of the pixels of every sheet's picture that nothing shows: the sheet and its frames stay,
    // and the picture is read again from its file when one of them is next drawn. The director calls it
    // when the screen changes, once the old screen has gone.
    void releaseIdleSheetPixels();

private:
    struct Sheet {
        RefPtr<Texture2D> texture;
        // The sheet's own frames by name, also those another sheet's frame covers in the lookup.
        std::map<std::string, RefPtr<SpriteFrame>> frames;
        // When its file was first added: of two sheets with a frame name, the earlier one's frame is
        // looked up.
        std::uint64_t order = 0;
        // Whether the texture came from the texture cache, and whether it has left it since.
        bool cachedTexture = false;
        bool droppedTexture = false;
    };

    SpriteFrameCache() = default;
    ~SpriteFrameCache() = delete;
    void addSheet(const std::string& plist, Texture2D* texture);
    // Whether the sheet at `fullPath` needs adding (false when it is there and usable as it is).
    bool needsAdding(const std::string& fullPath);
    void markDroppedSheets();
    bool isInUse(const Sheet& sheet) const;
    // Forgets the sheet and takes its frames out of the lookup, where the frames of the other sheets
    // with the same names come back.
    void removeSheet(std::map<std::string, Sheet>::iterator sheet);
    // The first added of the held sheets with a frame called `name` (the one the lookup shows), or of
    // those whose picture holds its pixels; null when there is none.
    const Sheet* firstSheetWith(const std::string& name, bool withPixelsOnly = false) const;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // Every sheet added, by the sheet's full path.
    std::map<std::string, Sheet> sheets_;
    // The place of every sheet file ever added, in the order they were first added.
    std::map<std::string, std::uint64_t> firstAdded_;
    // The texture cache's removal count last looked at, and whether a dropped sheet waits for its users.
    std::uint64_t textureRemovalsSeen_ = 0;
    bool droppedSheetsWaiting_ = false;
};

}  // namespace engine
