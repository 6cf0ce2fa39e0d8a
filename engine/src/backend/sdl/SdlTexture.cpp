#include "backend/sdl/SdlTexture.h"

#include <utility>

#include "backend/sdl/SdlRenderer.h"

namespace engine {

SdlTexture::SdlTexture(SDL_Texture* texture, int width, int height, bool target,
                       std::shared_ptr<SdlRendererLink> link)
    : texture_(texture), width_(width), height_(height), target_(target), link_(std::move(link)) {}

SdlTexture::~SdlTexture() {
    // SDL_DestroyRenderer frees every texture it made: only a live renderer's textures are ours to free.
    if (link_->owner) {
        link_->owner->releaseTexture(texture_);
    }
}

SDL_Texture* SdlTexture::getSdlTexture() const {
    return link_->owner ? texture_ : nullptr;
}

}  // namespace engine
