#include "engine/render/Renderer.h"

#include "backend/sdl/SdlRenderer.h"

namespace engine {

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    return SdlRenderer::createSoftware(width, height);
}

}  // namespace engine
