/*
 * Loads sprite sheets from property lists and finds their frames by name. The lookup frames_ holds
 * the one frame shown for each name, while sheets_ keeps what each file brought, so a name can
 * pass to another sheet when its owner goes. Among sheets with the same name, the one first added
 * wins, by the number in firstAdded_. Sheets whose texture has left the texture cache are marked
 * as dropped, and removeUnusedDroppedSheets takes them out once nothing outside holds their
 * texture or frames.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "engine/base/Log.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// Sheet geometry is written "{x,y}", "{w,h}" and "{{x,y},{w,h}}"; anything else is refused.
bool parsePair(const std::string& text, float& first, float& second) {
    // The character read last proves that the closing brace was reached: "{3,4" fills only two
    // values and is refused, which a brace in the format alone would not show in the count.
    char end = 0;
    return std::sscanf(text.c_str(), " { %f , %f %c", &first, &second, &end) == 3 && end == '}';
}

bool parseRect(const std::string& text, Rect& rect) {
    // Only the outer closing brace lands here. If the inner one is missing, reading stops at four
    // values. A refused text may already have changed part of rect.
    char end = 0;
    return std::sscanf(text.c_str(), " { { %f , %f } , { %f , %f } %c", &rect.origin.x, &rect.origin.y,
                       &rect.size.width, &rect.size.height, &end) == 5 &&
           end == '}';
}

std::string textOf(const Dictionary* dictionary, const std::string& key) {
    return dictionary->valueForKey(key)->getString();
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    addSheet(plist, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        log("sprite sheet %s: no texture given", plist.c_str());
        return;
    }
    addSheet(plist, texture);
}

void SpriteFrameCache::addSheet(const std::string& plist, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    // Sheets are keyed by full path, so one file asked for under two names that resolve alike is
    // loaded once.
    if (!needsAdding(fullPath)) {
        return;
    }
    RefPtr<Ref> root = PropertyList::readFile(fullPath);
    auto* sheet = dynamic_cast<Dictionary*>(root.get());
    // Null means the read failed. A list whose top level is not a dictionary gets past this and is
    // logged by the check below.
    if (!root) {
        return;  // the reader has logged the file
    }
    auto* frames = sheet ? dynamic_cast<Dictionary*>(sheet->objectForKey("frames")) : nullptr;
    auto* metadata = sheet ? dynamic_cast<Dictionary*>(sheet->objectForKey("metadata")) : nullptr;
    if (!frames || !metadata) {
        log("sprite sheet %s: no frames or metadata dictionary", fullPath.c_str());
        return;
    }
    const std::string format = textOf(metadata, "format");
    if (!format.empty() && format != "2") {
        log("sprite sheet %s: unsupported format %s", fullPath.c_str(), format.c_str());
        return;
    }
    if (!texture) {
        std::string textureName = textOf(metadata, "textureFileName");
        if (textureName.empty()) {
            textureName = plist.substr(0, plist.rfind('.')) + ".png";
        }
        texture = TextureCache::getInstance()->addImageReadOnDraw(
            files->fullPathFromRelativeFile(textureName, fullPath));
        if (!texture) {
            log("sprite sheet %s: texture %s did not load, no frames added", fullPath.c_str(),
                textureName.c_str());
            return;
        }
    }

    const Size textureSize = texture->getContentSizeInPixels();
    Sheet added;
    added.texture = texture;
    // emplace leaves an existing number alone, so a sheet that is removed and added again gets its
    // old rank back. If A has 0 and B has 1, reloading A still puts it before B.
    added.order = firstAdded_.emplace(fullPath, firstAdded_.size()).first->second;
    // Noted now because only a texture that was in the cache can later count as dropped; one the
    // caller keeps outside it never does.
    added.cachedTexture = TextureCache::getInstance()->containsTexture(texture);
    for (const Dictionary::Entry& entry : *frames) {
        const auto* frameInfo = dynamic_cast<const Dictionary*>(entry.value.get());
        Rect rect;
        Point offset;
        Size sourceSize;
        const bool parsed = frameInfo && parseRect(textOf(frameInfo, "frame"), rect) &&
                            parsePair(textOf(frameInfo, "offset"), offset.x, offset.y) &&
                            parsePair(textOf(frameInfo, "sourceSize"), sourceSize.width, sourceSize.height);
        if (!parsed) {
            log("sprite sheet %s: frame %s is malformed, skipped", fullPath.c_str(), entry.key.c_str());
            continue;
        }
        if (frameInfo->valueForKey("rotated")->boolValue()) {
            log("sprite sheet %s: frame %s is rotated, skipped", fullPath.c_str(), entry.key.c_str());
            continue;
        }
        // Bounds are in pixels, and touching the edge is allowed: in a texture 128 wide, a frame
        // at x 100 may be 28 wide, but not 30.
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0 ||
            rect.getMaxX() > textureSize.width || rect.getMaxY() > textureSize.height) {
            log("sprite sheet %s: frame %s lies outside its texture, skipped", fullPath.c_str(),
                entry.key.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(texture, rect, offset, sourceSize);
        frame->setName(entry.key);
        // The new sheet is not in sheets_ yet, so this finds only others. With no other owner the
        // frame takes the name, even from one added by hand; otherwise the lower order keeps it.
        const Sheet* shown = firstSheetWith(entry.key);
        if (!shown || shown->order > added.order) {
            frames_[entry.key] = frame;
        }
        // Kept even when another sheet's frame is shown, so that removeSheet can bring it forward
        // later.
        added.frames[entry.key] = frame;
    }
    sheets_[fullPath] = std::move(added);
}

// Decides whether addSheet must read the file, and clears away a stale sheet of that path first.
// False means that the frames already held can go on serving.
bool SpriteFrameCache::needsAdding(const std::string& fullPath) {
    auto found = sheets_.find(fullPath);
    if (found == sheets_.end()) {
        return true;
    }
    Sheet& sheet = found->second;
    // The texture's handle has died or its file could not be read, so the frames cut from it are
    // dropped and built afresh.
    if (!sheet.texture->isUsable()) {
        removeSheet(found);
        return true;
    }
    TextureCache* textures = TextureCache::getInstance();
    if (sheet.cachedTexture && !textures->containsTexture(sheet.texture)) {
        // Opened again before its last user let go: share the texture again rather than load it twice,
        // unless the file has been loaded again meanwhile, whose texture the sheet then takes.
        if (!textures->restoreTexture(sheet.texture)) {
            // This destroys the entry that the reference above points to, so sheet must not be
            // used after it.
            removeSheet(found);
            return true;
        }
        // The texture is cached again, so the sheet must no longer be taken out as a dropped one.
        sheet.droppedTexture = false;
    }
    return false;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) {
        frame->setName(name);
        // Such a frame belongs to no sheet, so removing a sheet leaves it in place.
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        log("sprite frame %s: not in the frame cache", name.c_str());
        return nullptr;
    }
    // The shown frame would need its file read before drawing. A frame of the same name from a
    // sheet with pixels in memory is preferred, and the shown one serves if there is none.
    if (!found->second->getTexture()->hasPixels()) {
        if (const Sheet* inMemory = firstSheetWith(name, true)) {
            return inMemory->frames.at(name);
        }
    }
    return found->second;
}

bool SpriteFrameCache::hasSheet(const std::string& plist) const {
    return sheets_.count(FileUtils::getInstance()->fullPathForFilename(plist)) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = sheets_.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (sheet != sheets_.end()) {
        removeSheet(sheet);
    }
}

void SpriteFrameCache::removeSheet(std::map<std::string, Sheet>::iterator sheet) {
    // Kept until its frames are out of the lookup, which may free them and the texture.
    const Sheet removed = std::move(sheet->second);
    // Erased before the loop so that firstSheetWith finds only the sheets that remain as heirs to
    // a name.
    sheets_.erase(sheet);
    for (const auto& [name, frame] : removed.frames) {
        auto shown = frames_.find(name);
        if (shown == frames_.end() || shown->second != frame) {
            continue;  // another sheet's frame, or one added by hand, has the name now
        }
        if (const Sheet* next = firstSheetWith(name)) {
            shown->second = next->frames.at(name);
        } else {
            frames_.erase(shown);
        }
    }
}

// Looks through the sheets for the lowest order among those that have the name, or returns null.
// As sheets_ is sorted by path, the first match need not be the earliest sheet.
const SpriteFrameCache::Sheet* SpriteFrameCache::firstSheetWith(const std::string& name,
                                                                bool withPixelsOnly) const {
    const Sheet* first = nullptr;
    for (const auto& [path, sheet] : sheets_) {
        if ((!withPixelsOnly || sheet.texture->hasPixels()) && sheet.frames.count(name) &&
            (!first || sheet.order < first->order)) {
            first = &sheet;
        }
    }
    return first;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Only the lookup lets go; a sheet that brought the frame still holds it, one of the cases
    // isInUse allows for.
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    // Cleared together with the sheets: numbering restarts at 0, which would clash with the orders
    // of any sheet left behind.
    firstAdded_.clear();
    droppedSheetsWaiting_ = false;
}

void SpriteFrameCache::markDroppedSheets() {
    TextureCache* textures = TextureCache::getInstance();
    // Without a removal since the last look, no sheet can have newly lost its cached texture, so
    // the walk over the sheets is saved.
    if (textures->getRemovalCount() == textureRemovalsSeen_) {
        return;
    }
    textureRemovalsSeen_ = textures->getRemovalCount();
    for (auto& [path, sheet] : sheets_) {
        if (sheet.cachedTexture && !sheet.droppedTexture && !textures->containsTexture(sheet.texture)) {
            sheet.droppedTexture = true;
            droppedSheetsWaiting_ = true;
        }
    }
}

bool SpriteFrameCache::isInUse(const Sheet& sheet) const {
    // Unused, the texture is held by the sheet, by each of its frames and maybe by the texture cache, and
    // each frame by the sheet and, while its name shows it, by the lookup. Sprites hold the texture;
    // animations the frames.
    const std::size_t cached = TextureCache::getInstance()->containsTexture(sheet.texture) ? 1 : 0;
    // A cached texture with three frames has 1 + 3 + 1 = 5 references when idle; a sprite showing
    // it makes six.
    if (sheet.texture->getReferenceCount() != 1 + sheet.frames.size() + cached) {
        return true;
    }
    // The texture's count cannot reveal someone holding a frame, because the frame holds the
    // texture just once either way, so each frame's own count is checked.
    for (const auto& [name, frame] : sheet.frames) {
        auto shown = frames_.find(name);
        const unsigned int holders = shown != frames_.end() && shown->second == frame ? 2 : 1;
        if (frame->getReferenceCount() != holders) {
            return true;
        }
    }
    return false;
}

bool SpriteFrameCache::removeUnusedDroppedSheets() {
    markDroppedSheets();
    if (!droppedSheetsWaiting_) {
        return false;
    }
    // Lowered first and raised again below for each dropped sheet still in use, so later calls
    // keep trying until none is left.
    droppedSheetsWaiting_ = false;
    bool freed = false;
    for (auto sheet = sheets_.begin(); sheet != sheets_.end();) {
        // Taken before removeSheet erases the current entry; erasing from a map leaves iterators
        // to other entries valid.
        auto next = std::next(sheet);
        if (sheet->second.droppedTexture) {
            if (isInUse(sheet->second)) {
                droppedSheetsWaiting_ = true;
            } else {
                removeSheet(sheet);
                freed = true;
            }
        }
        sheet = next;
    }
    return freed;
}

void SpriteFrameCache::releaseIdleSheetPixels() {
    for (const auto& [path, sheet] : sheets_) {
        // The cheap test comes first, since isInUse walks all frames. The sheet and its names
        // stay, and a texture that can be read again fetches its pixels at the next getHandle.
        if (sheet.texture->hasPixels() && !isInUse(sheet)) {
            sheet.texture->releasePixels();
        }
    }
}

}  // namespace engine
