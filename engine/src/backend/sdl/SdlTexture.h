#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backend/sdl/SdlRendererLink.h"
#include "engine/render/Renderer.h"

namespace engine {

// An SDL texture handed out by SdlRenderer.
class SdlTexture : public RenderTexture2DHandle {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, bool target,
               std::shared_ptr<SdlRendererLink> link);
    ~SdlTexture() override;

    int getPixelWidth() const override { return width_; }
    int getPixelHeight() const override { return height_; }
    bool isAlive() const override { return link_->owner != nullptr; }
    // The SDL texture, or null once the renderer that made it is gone.
    SDL_Texture* getSdlTexture() const;
    // Whether it can be drawn into (createTargetTexture).
    bool isTarget() const { return target_; }
    // Whether every pixel is opaque, as found on upload or by reading a render target back; false
    // while unknown (a render target's pixels changed since it was read).
    bool isOpaque() const { return opaque_ && opaqueVersion_ == getContentVersion(); }
    void setOpaque(bool opaque) {
        opaque_ = opaque;
        opaqueVersion_ = getContentVersion();
    }
    // Whether isOpaque() tells what the pixels are now.
    bool isOpacityKnown() const { return opaqueVersion_ == getContentVersion(); }
    // Whether the opacity was asked for before with the pixels as they are now (and notes this question).
    bool askOpacity() {
        const bool again = askedVersion_ == getContentVersion();
        askedVersion_ = getContentVersion();
        return again;
    }

    // A copy of the pixels in memory (ARGB8888, rows top to bottom), which the software renderer reads
    // back to warp grids from; empty until then, and emptied whenever the texture is drawn into.
    std::vector<std::uint32_t>& memoryCopy() { return memoryCopy_; }
    // Whether every pixel of the memory copy is opaque.
    bool isMemoryCopyOpaque() const { return memoryCopyOpaque_; }
    void setMemoryCopyOpaque(bool opaque) { memoryCopyOpaque_ = opaque; }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    bool target_;
    bool opaque_ = false;
    std::uint64_t opaqueVersion_ = ~std::uint64_t{0};
    std::uint64_t askedVersion_ = ~std::uint64_t{0};
    std::shared_ptr<SdlRendererLink> link_;
    std::vector<std::uint32_t> memoryCopy_;
    bool memoryCopyOpaque_ = false;
};

}  // namespace engine
