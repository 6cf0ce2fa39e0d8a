#pragma once

namespace engine {

class SdlRenderer;

// Shared between a renderer and its textures, so that a texture outliving its renderer knows that
// SDL has already freed it and a live renderer can be told that one of its textures is going.
struct SdlRendererLink {
    SdlRenderer* owner = nullptr;
};

}  // namespace engine
