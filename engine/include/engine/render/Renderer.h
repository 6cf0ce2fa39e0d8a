#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/PixelBandSource.h"

namespace engine {

// A texture living in the renderer's backend. Created only by Renderer::createTexture or
// Renderer::createTargetTexture. A handle may outlive its renderer: it then draws nothing.
class RenderTexture2DHandle {
public:
    virtual ~RenderTexture2DHandle() = default;
    virtual int getPixelWidth() const = 0;
    virtual int getPixelHeight() const = 0;
    // Whether the renderer that made this texture is still there (a texture of a destroyed renderer
    // draws nothing). Backends whose textures cannot outlive them keep the default.
    virtual bool isAlive() const { return true; }

    // Tells this texture from every other made in the run, even one made later at the same address.
    std::uint64_t getSerial() const { return serial_; }
    // Goes up whenever the texture's pixels change after it was made (it was pushed as a target), so
    // that a frame drawing it can tell whether it still shows what the last frame showed.
    std::uint64_t getContentVersion() const { return contentVersion_; }
    void markContentChanged() { ++contentVersion_; }

protected:
    RenderTexture2DHandle();

private:
    std::uint64_t serial_;
    std::uint64_t contentVersion_ = 0;
};

// One corner of a drawn triangle: position in target pixels (origin top-left, y down), texture
// coordinates 0..1 (origin top-left) and a colour that modulates the texel (opacity in `color.a`).
struct Vertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    Color4B color;
};

// The drawing interface every backend implements: textured triangles, render targets and clipping.
// Consecutive triangles that share a texture and a blend mode are drawn together, so callers may
// hand them over one quad at a time. Main thread only.
class Renderer {
public:
    virtual ~Renderer() = default;

    // An offscreen renderer drawing into a width × height pixel surface in memory: needs no display
    // and no video subsystem. Null (and a log line) when the surface cannot be made.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);

    // Name of the backend's drawing driver ("software", "opengl", ...), for logs and benchmarks.
    virtual std::string getDriverName() const = 0;
    // Size of the current target (the window's drawable, the offscreen surface or a pushed
    // render target), in pixels.
    virtual Size getOutputSize() const = 0;
    // Fills the current target (inside the clip rectangle, if any) with `color`.
    virtual void clear(const Color4B& color) = 0;
    // Draws `indexCount / 3` triangles from `vertices`; a null texture draws plain colour.
    virtual void drawTriangles(RenderTexture2DHandle* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend) = 0;
    // Same as above, from vectors.
    void drawTriangles(RenderTexture2DHandle* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices, BlendMode blend) {
        drawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                      static_cast<int>(indices.size()), blend);
    }
    // Draws a grid of `columns` × `rows` cells from its (columns + 1) × (rows + 1) corners, given row by
    // row: corner (c, r) is corners[r * (columns + 1) + c], and cell (c, r) is the two triangles
    // (c, r) (c, r + 1) (c + 1, r) and (c, r + 1) (c + 1, r) (c + 1, r + 1). It shows what those
    // triangles drawn by drawTriangles show (which is what this default does); a backend may draw it
    // faster, within a pixel of that. A backend that keeps its frame after a present draws each row of
    // cells from that row's corners alone, so that a frame drawn again in part (the rows that reach
    // into an area) shows what the whole frame shows.
    virtual void drawGrid(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                          BlendMode blend);
    // Uploads straight-alpha RGBA8888 pixels (rows top to bottom); null when the backend refuses.
    std::unique_ptr<RenderTexture2DHandle> createTexture(int width, int height, const std::uint8_t* rgba);
    // Makes a texture of the source's size and fills it band by band as the source decodes, taking every
    // row. Null when the backend refuses or a band fails (the source has then said why); nothing of a
    // texture that failed part-way is left.
    virtual std::unique_ptr<RenderTexture2DHandle> createTexture(PixelBandSource& pixels) = 0;
    // Makes a texture, cleared to transparent, that can be drawn into with pushTarget; null when
    // the backend refuses.
    virtual std::unique_ptr<RenderTexture2DHandle> createTargetTexture(int width, int height) = 0;
    // Redirects drawing into `target` (made by createTargetTexture) until the matching popTarget.
    virtual void pushTarget(RenderTexture2DHandle* target) = 0;
    virtual void popTarget() = 0;
    // Restricts drawing to `pixels` (target pixels, origin top-left), intersected with the clip
    // already in force, until the matching popClip.
    virtual void pushClip(const Rect& pixels) = 0;
    virtual void popClip() = 0;
    // Reads the current target as straight RGBA8888, rows top to bottom (width × height × 4 bytes
    // of getOutputSize()); empty when the backend cannot read it.
    virtual std::vector<std::uint8_t> readPixels() = 0;
    // Shows the frame (a window) or finishes it (offscreen).
    virtual void present() = 0;
    // Whether the target keeps what was drawn into it after a present, so that the next frame may draw
    // only what changed over it and show just those areas with presentAreas. Not so for a swap of GL
    // buffers, after which the back buffer is undefined.
    virtual bool keepsFrameAfterPresent() const { return false; }
    // Shows the frame where it lies inside `areas` (pixels, origin top-left); elsewhere the screen keeps
    // what it showed. A backend that cannot show part of a frame shows all of it.
    virtual void presentAreas(const std::vector<Rect>& areas) {
        (void)areas;
        present();
    }
    // Whether every texel of `texture` is opaque, as far as the backend knows (false when it does not).
    // A backend may read a render target back to tell, once for each change of its pixels.
    virtual bool isOpaque(RenderTexture2DHandle* texture) {
        (void)texture;
        return false;
    }
    // Makes the backend give back the memory of the textures destroyed so far, which a driver may keep
    // while its drawing with them is still under way. Costs a wait for that drawing: for moments such as
    // a screen change, before the next screen's pictures are made.
    virtual void freeDestroyedTextures() {}
    // Number of draw calls (batches, not quads) of the frame being drawn; present starts again at 0.
    virtual int getDrawCallCount() const = 0;
};

}  // namespace engine
