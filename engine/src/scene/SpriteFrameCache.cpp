#include "engine/scene/SpriteFrameCache.h"

#include <cstdio>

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
    char end = 0;
    return std::sscanf(text.c_str(), " { %f , %f %c", &first, &second, &end) == 3 && end == '}';
}

bool parseRect(const std::string& text, Rect& rect) {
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
    if (sheets_.count(fullPath)) {
        return;
    }
    RefPtr<Ref> root = PropertyList::readFile(fullPath);
    auto* sheet = dynamic_cast<Dictionary*>(root.get());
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
        texture =
            TextureCache::getInstance()->addImage(files->fullPathFromRelativeFile(textureName, fullPath));
        if (!texture) {
            log("sprite sheet %s: texture %s did not load, no frames added", fullPath.c_str(),
                textureName.c_str());
            return;
        }
    }

    const Size textureSize = texture->getContentSizeInPixels();
    std::vector<std::string>& names = sheets_[fullPath];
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
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0 ||
            rect.getMaxX() > textureSize.width || rect.getMaxY() > textureSize.height) {
            log("sprite sheet %s: frame %s lies outside its texture, skipped", fullPath.c_str(),
                entry.key.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(texture, rect, offset, sourceSize);
        frame->setName(entry.key);
        frames_[entry.key] = frame;
        names.push_back(entry.key);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) {
        frame->setName(name);
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        log("sprite frame %s: not in the frame cache", name.c_str());
        return nullptr;
    }
    return found->second;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = sheets_.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (sheet == sheets_.end()) {
        return;
    }
    for (const std::string& name : sheet->second) {
        frames_.erase(name);
    }
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
