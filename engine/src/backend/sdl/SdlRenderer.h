#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/SdlGridWarp.h"
#include "backend/sdl/SdlRendererLink.h"
#include "engine/render/Renderer.h"

namespace engine {

class SdlTexture;
struct SdlRectangleCopy;

// The Renderer over an SDL_Renderer: a window's accelerated one or a software one drawing into a
// surface. Triangles are gathered while texture and blend mode stay the same and handed to SDL in
// one SDL_RenderGeometryRaw call. The software renderer copies screen-aligned rectangles itself and
// draws grids on the CPU (SdlRectangleCopy, SdlGridWarp).
class SdlRenderer : public Renderer {
public:
    // Takes over `renderer` and, when not null, the surface it draws into.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // A software renderer over a width × height ARGB8888 surface; needs no SDL_Init(VIDEO).
    // Null, with a log line, when SDL refuses.
    static std::unique_ptr<SdlRenderer> createSoftware(int width, int height);

    std::string getDriverName() const override;
    Size getOutputSize() const override;
    void clear(const Color4B& color) override;
    using Renderer::drawTriangles;
    void drawTriangles(RenderTexture2DHandle* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void drawGrid(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                  BlendMode blend) override;
    using Renderer::createTexture;
    std::unique_ptr<RenderTexture2DHandle> createTexture(PixelBandSource& pixels) override;
    std::unique_ptr<RenderTexture2DHandle> createTargetTexture(int width, int height) override;
    void pushTarget(RenderTexture2DHandle* target) override;
    void popTarget() override;
    void pushClip(const Rect& pixels) override;
    void popClip() override;
    std::vector<std::uint8_t> readPixels() override;
    void present() override;
    bool keepsFrameAfterPresent() const override;
    void presentAreas(const std::vector<Rect>& areas) override;
    bool isOpaque(RenderTexture2DHandle* texture) override;
    void freeDestroyedTextures() override;
    int getDrawCallCount() const override;

    // Hands the gathered triangles to SDL.
    void flush();
    // Frees `texture`, first drawing any gathered triangles that use it.
    void releaseTexture(SDL_Texture* texture);
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // Shows one rectangle of the window's back buffer (pixels, origin top-left), leaving the back buffer
    // as it was drawn.
    using AreaPresenter = std::function<void(const SDL_Rect& pixels)>;
    // From now on frames are shown with `presenter` instead of a swap of buffers, which keeps each
    // frame's picture in the back buffer for the next to draw over.
    void presentAreasWith(AreaPresenter presenter) { areaPresenter_ = std::move(presenter); }

private:
    struct TargetLevel {
        SdlTexture* target = nullptr;  // null: the window or surface
        std::vector<SDL_Rect> clips;   // each already intersected with the one below
    };

    void applyClip();
    // Hands SDL the gathered triangles from `firstIndex` on, `indexCount` indices.
    void drawGeometry(std::size_t firstIndex, std::size_t indexCount);
    // The software path: screen-aligned rectangles as copies, the rest as geometry.
    void drawBatchInSoftware();
    void drawRectangle(const SdlRectangleCopy& copy);
    // The path of drawGrid for the other renderers: row by row, as quads where a row is unbent.
    void drawGridByRows(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                        BlendMode blend);
    // Whether the row of `columns` cells between corner rows `top` and `bottom` lies on screen-aligned
    // lines, in one colour, showing its part of the texture by one straight mapping: then one quad from
    // its outer corners shows what its cells show.
    static bool rowIsUnbent(const Vertex* top, const Vertex* bottom, int columns,
                            const RenderTexture2DHandle* texture);
    // The software path of drawGrid: false (nothing drawn) when the grid is not one it can draw.
    bool drawGridInSoftware(SdlTexture& texture, const Vertex* corners, int columns, int rows,
                            BlendMode blend);
    // The texture's pixels in memory, read back on first use; null when they cannot be read.
    const std::vector<std::uint32_t>* memoryCopyOf(SdlTexture& texture);
    // Whether every pixel of render target `target` is opaque, read back a band of rows at a time.
    bool readOpacity(SdlTexture& target);
    // Whether the gathered triangles show an opaque texture at full opacity, so that they cover what is
    // below them: drawn unblended, they show the same for less.
    bool batchCovers() const;
    // The pixels of the current target that drawing reaches (its size, inside the clip).
    SDL_Rect drawableArea() const;
    // Puts the current level's target and clip back after drawing elsewhere.
    void restoreTarget();
    // A streaming texture of at least width × height pixels that warped pixels are written into.
    SDL_Texture* warpTexture(int width, int height);
    std::unique_ptr<SdlTexture> makeTexture(int width, int height, int access, Uint32 format);
    // Whether the renderer keeps textures of `format` without converting them.
    bool supportsFormat(Uint32 format) const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    bool software_ = false;
    // The GL driver's glFinish on GL renderers, null otherwise.
    void (*glFinish_)() = nullptr;
    std::shared_ptr<SdlRendererLink> link_;
    std::vector<TargetLevel> targets_;

    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    std::vector<int> gridIndices_;
    int drawCalls_ = 0;
    AreaPresenter areaPresenter_;

    SdlGridWarp gridWarp_;
    SDL_Texture* warpTexture_ = nullptr;
    SDL_Texture* placeholderTexture_ = nullptr;
    int warpTextureWidth_ = 0;
    int warpTextureHeight_ = 0;
};

}  // namespace engine
