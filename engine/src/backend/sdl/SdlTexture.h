#pragma once

#include <SDL.h>

#include <memory>

#include "backend/sdl/SdlRendererLink.h"
#include "engine/render/Renderer.h"

namespace engine {

// An SDL texture handed out by SdlRenderer.
class SdlTexture : public RenderTexture2DHandle {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, std::shared_ptr<SdlRendererLink> link);
    ~SdlTexture() override;

    int getPixelWidth() const override { return width_; }
    int getPixelHeight() const override { return height_; }
    bool isAlive() const override { return link_->owner != nullptr; }
    // The SDL texture, or null once the renderer that made it is gone.
    SDL_Texture* getSdlTexture() const;

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    std::shared_ptr<SdlRendererLink> link_;
};

}  // namespace engine
