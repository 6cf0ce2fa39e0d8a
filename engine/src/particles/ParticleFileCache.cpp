#include "particles/ParticleFileCache.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// The particle file's picture: beside the file first, then through the search paths. Empty, with one
// log line, when it is named but cannot be found.
std::string findTexture(const std::string& textureFileName, const std::string& plistPath) {
    if (textureFileName.empty()) {
        return {};
    }
    FileUtils* files = FileUtils::getInstance();
    const std::size_t slash = plistPath.find_last_of('/');
    const std::string beside =
        slash == std::string::npos ? textureFileName : plistPath.substr(0, slash + 1) + textureFileName;
    if (files->isFileExist(beside)) {
        return files->fullPathForFilename(beside);
    }
    if (files->isFileExist(textureFileName)) {
        return files->fullPathForFilename(textureFileName);
    }
    log("particle file %s: texture %s not found; particles are drawn untextured", plistPath.c_str(),
        textureFileName.c_str());
    return {};
}

}  // namespace

ParticleFileCache& ParticleFileCache::shared() {
    static ParticleFileCache cache;
    return cache;
}

const ParticleFileCache::File* ParticleFileCache::find(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(plistFile)) {
        log("particle file %s not found", plistFile.c_str());
        return nullptr;
    }
    const std::string path = files->fullPathForFilename(plistFile);
    auto found = files_.find(path);
    if (found == files_.end()) {
        bool readOk = false;
        const std::string text = files->getStringFromFile(path, &readOk);
        if (!readOk) {
            return nullptr;  // the file service has logged the failure
        }
        std::optional<ParticleDefinition> definition = ParticleDefinition::parse(text, plistFile);
        if (!definition) {
            return nullptr;
        }
        File file;
        file.texturePath = findTexture(definition->textureFileName, path);
        file.definition = std::move(*definition);
        found = files_.emplace(path, std::move(file)).first;
    }
    File& file = found->second;
    if (!file.texturePath.empty() && (!file.texture || !file.texture->isUsable())) {
        file.texture = TextureCache::getInstance()->addImage(file.texturePath);
        if (!file.texture) {
            file.texturePath.clear();  // the texture cache has logged why; draw untextured from now on
        }
    }
    return &file;
}

}  // namespace engine
