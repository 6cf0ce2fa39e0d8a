#include "backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/SdlRectangleCopy.h"
#include "backend/sdl/SdlTexture.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Every mode other than Additive is drawn as ordinary alpha blending.
SDL_BlendMode toSdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Rounds outwards, so a pixel touched only in part stays inside: x from 10.2 to 20.5 gives left 10
// and width 11. An inverted rectangle becomes one of zero size, never a negative one.
SDL_Rect toSdlRect(const Rect& pixels) {
    const int left = static_cast<int>(std::floor(pixels.getMinX()));
    const int top = static_cast<int>(std::floor(pixels.getMinY()));
    const int right = static_cast<int>(std::ceil(pixels.getMaxX()));
    const int bottom = static_cast<int>(std::ceil(pixels.getMaxY()));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

// Takes ownership of the renderer and, if given, of the surface it draws into; the destructor
// frees both. The link is shared with the textures made in makeTexture.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), surface_(ownedSurface), link_(std::make_shared<SdlRendererLink>()) {
    link_->owner = this;
    // Chosen once from the driver name. It switches on rectangle copies, warped grids, ARGB
    // uploads and the opacity check.
    software_ = getDriverName() == "software";
    // A prefix test, so names that continue after "opengl", such as "opengles2", match too. For
    // other drivers glFinish_ is not looked up, and freeDestroyedTextures does nothing without it.
    if (getDriverName().rfind("opengl", 0) == 0) {
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    }
    // The bottom level has no target texture, which stands for the renderer's own output.
    // popTarget refuses to remove it, so targets_.back() can be used everywhere without a check.
    targets_.emplace_back();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    // Texture handles share the link and may outlive the renderer, so the owner is cleared before
    // anything is torn down.
    link_->owner = nullptr;
    // These two go before the renderer, because SDL_DestroyRenderer destroys the textures that
    // still belong to it and the pointers would dangle afterwards.
    for (SDL_Texture* own : {warpTexture_, placeholderTexture_}) {
        if (own) {
            SDL_DestroyTexture(own);
        }
    }
    SDL_DestroyRenderer(renderer_);
    // Freed last: the software renderer draws into this surface for as long as it exists.
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

// Makes a renderer that draws into memory, without a window. Returns null after logging if either
// step fails; on success the new object owns both the surface and the SDL renderer.
std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int width, int height) {
    // ARGB8888 is the software blitters' fastest path.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("renderer: cannot make a %d x %d offscreen surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("renderer: cannot make the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, surface);
}

// Gives "unknown" when SDL cannot tell, which matches neither the software nor the OpenGL check in
// the constructor.
std::string SdlRenderer::getDriverName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

// The size of what is being drawn into now: the pushed target if there is one, otherwise the
// renderer's output. drawableArea and readPixels rely on it following the target stack.
Size SdlRenderer::getOutputSize() const {
    if (const SdlTexture* target = targets_.back().target) {
        return Size(static_cast<float>(target->getPixelWidth()),
                    static_cast<float>(target->getPixelHeight()));
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

void SdlRenderer::clear(const Color4B& color) {
    // Triangles handed over before the clear must lie under it, so they are drawn first.
    flush();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (clips.empty()) {
        SDL_RenderClear(renderer_);
    } else {
        // SDL_RenderClear ignores the clip rectangle; an unblended fill honours it.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &clips.back());
        // Back to the mode set in the constructor, which untextured drawing outside a batch
        // expects.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    ++drawCalls_;
}

// Copies the triangles into the batch, so the caller's arrays are free again on return. Nothing
// reaches SDL until a flush.
void SdlRenderer::drawTriangles(RenderTexture2DHandle* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = static_cast<SdlTexture*>(texture)->getSdlTexture();
        // A null batch texture means plain coloured triangles, so a handle without an SDL texture
        // is skipped rather than drawn as a solid shape.
        if (!sdlTexture) {
            return;
        }
    }
    // A batch has a single texture and a single blend mode; a change in either draws what has
    // gathered so far.
    if (!batchIndices_.empty() && (sdlTexture != batchTexture_ || blend != batchBlend_)) {
        flush();
    }
    batchTexture_ = sdlTexture;
    batchBlend_ = blend;
    const int base = static_cast<int>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), vertices, vertices + vertexCount);
    batchIndices_.reserve(batchIndices_.size() + indexCount);
    for (int i = 0; i < indexCount; ++i) {
        // Indices count from the start of the caller's own vertices, so they are shifted to their
        // place in the batch: with 4 vertices already there, 0, 1, 2 become 4, 5, 6.
        batchIndices_.push_back(base + indices[i]);
    }
}

void SdlRenderer::drawGrid(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                           BlendMode blend) {
    if (software_ && texture && columns > 0 && rows > 0) {
        auto* sdlTexture = static_cast<SdlTexture*>(texture);
        if (!sdlTexture->getSdlTexture() || drawGridInSoftware(*sdlTexture, corners, columns, rows, blend)) {
            return;
        }
    }
    if (!software_ && columns > 0 && rows > 0) {
        drawGridByRows(texture, corners, columns, rows, blend);
        return;
    }
    Renderer::drawGrid(texture, corners, columns, rows, blend);
}

void SdlRenderer::drawGridByRows(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                                 BlendMode blend) {
    // A GL driver that draws on the processor sets up every triangle, and a full-screen picture drawn
    // as a grid of a few thousand cells costs several times what one quad costs. A row of cells that
    // shows its part of the picture unbent is one quad; a bent row is drawn cell by cell. Each row is
    // drawn from its own corners alone, whatever the rows around it are, and parts outside the clip are
    // left out, so a frame drawn again in part shows exactly what the whole frame shows.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 1, 2, 3};
    const SDL_Rect area = drawableArea();
    const auto reaches = [&area](std::initializer_list<const Vertex*> points) {
        float minX = points.begin()[0]->x;
        float maxX = minX;
        float minY = points.begin()[0]->y;
        float maxY = minY;
        for (const Vertex* point : points) {
            minX = std::min(minX, point->x);
            maxX = std::max(maxX, point->x);
            minY = std::min(minY, point->y);
            maxY = std::max(maxY, point->y);
        }
        return maxX + 1 >= area.x && minX - 1 <= area.x + area.w && maxY + 1 >= area.y &&
               minY - 1 <= area.y + area.h;
    };
    const int stride = columns + 1;
    for (int row = 0; row < rows; ++row) {
        const Vertex* top = corners + row * stride;
        const Vertex* bottom = top + stride;
        if (rowIsUnbent(top, bottom, columns, texture)) {
            const Vertex quad[4] = {top[0], bottom[0], top[columns], bottom[columns]};
            if (reaches({&quad[0], &quad[1], &quad[2], &quad[3]})) {
                drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
            }
            continue;
        }
        gridIndices_.clear();
        for (int c = 0; c < columns; ++c) {
            if (reaches({top + c, top + c + 1, bottom + c, bottom + c + 1})) {
                gridIndices_.insert(gridIndices_.end(),
                                    {c, stride + c, c + 1, stride + c, c + 1, stride + c + 1});
            }
        }
        if (!gridIndices_.empty()) {
            drawTriangles(texture, top, 2 * stride, gridIndices_.data(),
                          static_cast<int>(gridIndices_.size()), blend);
        }
    }
}

bool SdlRenderer::rowIsUnbent(const Vertex* top, const Vertex* bottom, int columns,
                              const RenderTexture2DHandle* texture) {
    // Corners within a thousandth of a pixel of their row and column (transformed nodes land a hair off
    // whole values), texture coordinates within a hundredth of a texel of one straight mapping.
    constexpr float kPositionTolerance = 1e-3f;
    constexpr float kTexelTolerance = 0.01f;
    const Vertex& origin = top[0];
    const float width = top[columns].x - origin.x;
    const float height = bottom[0].y - origin.y;
    if (!(std::fabs(width) > kPositionTolerance) || !(std::fabs(height) > kPositionTolerance)) {
        return false;
    }
    const float uPerX = (top[columns].u - origin.u) / width;
    const float vPerX = (top[columns].v - origin.v) / width;
    const float uPerY = (bottom[0].u - origin.u) / height;
    const float vPerY = (bottom[0].v - origin.v) / height;
    const float uTolerance = texture ? kTexelTolerance / static_cast<float>(texture->getPixelWidth()) : 1;
    const float vTolerance = texture ? kTexelTolerance / static_cast<float>(texture->getPixelHeight()) : 1;
    for (const Vertex* line : {top, bottom}) {
        for (int c = 0; c <= columns; ++c) {
            const Vertex& corner = line[c];
            const float dx = corner.x - origin.x;
            const float dy = corner.y - origin.y;
            // On the row's line and the column of the corner above, the columns in order, one colour.
            const bool inPlace = std::fabs(corner.y - line[0].y) <= kPositionTolerance &&
                                 std::fabs(corner.x - top[c].x) <= kPositionTolerance &&
                                 (c == 0 || (width > 0 ? corner.x - line[c - 1].x
                                                       : line[c - 1].x - corner.x) > kPositionTolerance);
            if (!inPlace || !(corner.color == origin.color) ||
                !(std::fabs(corner.u - (origin.u + uPerX * dx + uPerY * dy)) <= uTolerance) ||
                !(std::fabs(corner.v - (origin.v + vPerX * dx + vPerY * dy)) <= vTolerance)) {
                return false;
            }
        }
    }
    return true;
}

// Returns false only before anything of the grid has been drawn, so the caller can still draw it
// another way. Once runs are being drawn it returns true even after an error, or the fallback
// would paint over the finished ones.
bool SdlRenderer::drawGridInSoftware(SdlTexture& texture, const Vertex* corners, int columns, int rows,
                                     BlendMode blend) {
    if (!gridWarp_.read(corners, columns, rows, texture.getPixelWidth(), texture.getPixelHeight())) {
        return false;
    }
    const std::vector<SdlGridWarp::Run>& runs = gridWarp_.runs();
    // Plain runs are straight copies that SDL can do itself. Only the others need the texels in
    // memory, so the costly read-back is skipped when every run is plain.
    const bool bent =
        std::any_of(runs.begin(), runs.end(), [](const SdlGridWarp::Run& run) { return !run.plain; });
    const std::vector<std::uint32_t>* texels = bent ? memoryCopyOf(texture) : nullptr;
    if (bent && !texels) {
        return false;
    }
    // Earlier triangles lie under the grid, and the code below may write to the surface directly,
    // past the batch.
    flush();
    const SDL_Rect area = drawableArea();
    const Color4B& c = gridWarp_.color();
    // An opaque picture shown as it is, drawn into our own surface, can be written there directly.
    const bool coversUnchanged = bent && surface_ && !targets_.back().target &&
                                 texture.isMemoryCopyOpaque() && c == Color4B{255, 255, 255, 255} &&
                                 blend == BlendMode::Normal &&
                                 surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* source = texture.getSdlTexture();
    for (const SdlGridWarp::Run& run : runs) {
        SDL_Rect drawn{0, 0, 0, 0};
        // Only the visible part of a run is warped, and a run wholly outside the target or its
        // clip is skipped.
        if (!SDL_IntersectRect(&run.pixels, &area, &drawn)) {
            continue;
        }
        SDL_Texture* shown = source;
        const SDL_Rect* from = &run.source;
        const SDL_Rect* to = &run.pixels;
        SDL_BlendMode mode = toSdlBlend(blend);
        if (!run.plain && coversUnchanged) {
            // Straight into the surface, once SDL has drawn everything it was handed.
            SDL_RenderFlush(renderer_);
            if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
                log("renderer: cannot warp a grid: %s", SDL_GetError());
                return true;
            }
            // The pitch is in bytes and a pixel takes 4. With a pitch of 3200, a part starting at
            // x 10, y 2 begins 2 * 3200 + 10 * 4 = 6440 bytes in. The warp counts in whole pixels,
            // hence the pitch divided by 4 below.
            auto* row =
                static_cast<std::uint8_t*>(surface_->pixels) + drawn.y * surface_->pitch + drawn.x * 4;
            gridWarp_.warp(run, drawn, texels->data(), reinterpret_cast<std::uint32_t*>(row),
                           surface_->pitch / 4);
            if (SDL_MUSTLOCK(surface_)) {
                SDL_UnlockSurface(surface_);
            }
            continue;
        }
        if (!run.plain) {
            // Sized to reach the area's far corner, so `drawn` serves unchanged as the locked
            // part, the source and the destination. An area at 10, 20 of 100 x 50 needs 110 x 70.
            shown = warpTexture(area.x + area.w, area.y + area.h);
            void* pixels = nullptr;
            int pitch = 0;
            if (!shown || SDL_LockTexture(shown, &drawn, &pixels, &pitch) != 0) {
                log("renderer: cannot warp a grid: %s", SDL_GetError());
                return true;
            }
            gridWarp_.warp(run, drawn, texels->data(), static_cast<std::uint32_t*>(pixels), pitch / 4);
            SDL_UnlockTexture(shown);
            from = &drawn;
            to = &drawn;
            // An opaque picture at full opacity covers what is below: no need to blend it.
            if (texture.isMemoryCopyOpaque() && c.a == 255 && blend == BlendMode::Normal) {
                mode = SDL_BLENDMODE_NONE;
            }
        }
        SDL_SetTextureBlendMode(shown, mode);
        SDL_SetTextureColorMod(shown, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(shown, c.a);
        // A plain run is passed whole and clipped by SDL; cutting it here would mean cutting its
        // source to match.
        const int status = run.plain ? SDL_RenderCopyEx(renderer_, shown, from, to, 0, nullptr, run.flip)
                                     : SDL_RenderCopy(renderer_, shown, from, to);
        if (status != 0) {
            log("renderer: drawing a grid failed: %s", SDL_GetError());
        }
        // Geometry takes its tint from the vertices alone.
        SDL_SetTextureColorMod(shown, 255, 255, 255);
        SDL_SetTextureAlphaMod(shown, 255);
    }
    // The whole grid counts as one draw call, however many runs it has.
    ++drawCalls_;
    return true;
}

// Returns the texture's pixels as ARGB, read back once and then kept with the texture until
// pushTarget empties them. Returns null if reading fails. It also sets the opacity flag that
// drawGridInSoftware checks afterwards.
const std::vector<std::uint32_t>* SdlRenderer::memoryCopyOf(SdlTexture& texture) {
    std::vector<std::uint32_t>& copy = texture.memoryCopy();
    if (!copy.empty()) {
        return &copy;
    }
    // Reading back redirects the render target, so waiting triangles must first reach the one they
    // were meant for.
    flush();
    const int width = texture.getPixelWidth();
    const int height = texture.getPixelHeight();
    // Only a render target can be read: a picture is first copied, unblended, into a scratch one.
    SDL_Texture* readable = texture.getSdlTexture();
    SDL_Texture* scratch = nullptr;
    if (!texture.isTarget()) {
        scratch =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        readable = scratch;
    }
    bool read = readable && SDL_SetRenderTarget(renderer_, readable) == 0;
    if (read) {
        // The whole picture has to be copied and read, whatever clip is in force; restoreTarget
        // sets the level's clip again.
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (scratch) {
            SDL_Texture* picture = texture.getSdlTexture();
            // Blending would mix translucent texels with the scratch's old contents. The mode need
            // not be put back, as flush and drawGridInSoftware set it before drawing.
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            read = SDL_RenderCopy(renderer_, picture, nullptr, nullptr) == 0;
        }
        copy.resize(static_cast<std::size_t>(width) * height);
        read = read && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, copy.data(),
                                            width * 4) == 0;
    }
    if (!read) {
        log("renderer: cannot read a %d x %d texture back: %s", width, height, SDL_GetError());
        // An empty copy means "not read", so a failed read is not kept and the next call tries
        // again.
        copy.clear();
    }
    if (scratch) {
        SDL_DestroyTexture(scratch);
    }
    // Runs after success and failure alike, so drawing carries on in the level that was
    // interrupted.
    restoreTarget();
    texture.setMemoryCopyOpaque(
        std::all_of(copy.begin(), copy.end(), [](std::uint32_t argb) { return argb >> 24 == 0xFF; }));
    return copy.empty() ? nullptr : &copy;
}

// The part of the current target that drawing can change: its full size cut down to the innermost
// clip. If they do not overlap, the result has zero size and every run of a grid is skipped.
SDL_Rect SdlRenderer::drawableArea() const {
    const Size size = getOutputSize();
    SDL_Rect area{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)};
    const std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (!clips.empty()) {
        SDL_Rect inside{0, 0, 0, 0};
        SDL_IntersectRect(&area, &clips.back(), &inside);
        area = inside;
    }
    return area;
}

// One streaming texture is shared by all warped runs and only ever grows, each side by itself:
// holding 800 x 600 and asked for 300 x 900, it becomes 800 x 900. Returns null if SDL cannot make
// it.
SDL_Texture* SdlRenderer::warpTexture(int width, int height) {
    if (warpTexture_ && warpTextureWidth_ >= width && warpTextureHeight_ >= height) {
        return warpTexture_;
    }
    if (warpTexture_) {
        SDL_DestroyTexture(warpTexture_);
    }
    warpTextureWidth_ = std::max(width, warpTextureWidth_);
    warpTextureHeight_ = std::max(height, warpTextureHeight_);
    warpTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     warpTextureWidth_, warpTextureHeight_);
    return warpTexture_;
}

// Points SDL back at the top level of the stack. The clip follows the target because each level
// has its own.
void SdlRenderer::restoreTarget() {
    const SdlTexture* target = targets_.back().target;
    SDL_SetRenderTarget(renderer_, target ? target->getSdlTexture() : nullptr);
    applyClip();
}

void SdlRenderer::flush() {
    if (batchIndices_.empty()) {
        return;
    }
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_,
                                !software_ && batchCovers() ? SDL_BLENDMODE_NONE : toSdlBlend(batchBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdlBlend(batchBlend_));
    }
    if (software_) {
        drawBatchInSoftware();
    } else {
        drawGeometry(0, batchIndices_.size());
    }
    if (!batchTexture_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    ++drawCalls_;
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

bool SdlRenderer::batchCovers() const {
    const auto* known = static_cast<const SdlTexture*>(SDL_GetTextureUserData(batchTexture_));
    return known && known->isOpaque() && batchBlend_ == BlendMode::Normal &&
           std::all_of(batchVertices_.begin(), batchVertices_.end(),
                       [](const Vertex& vertex) { return vertex.color.a == 255; });
}

bool SdlRenderer::isOpaque(RenderTexture2DHandle* texture) {
    auto* sdlTexture = static_cast<SdlTexture*>(texture);
    if (!sdlTexture || !sdlTexture->getSdlTexture()) {
        return false;
    }
    const bool beingDrawnInto =
        std::any_of(targets_.begin(), targets_.end(),
                    [sdlTexture](const TargetLevel& level) { return level.target == sdlTexture; });
    // A target drawn into every frame would be read back every frame: it is read once its pixels have
    // stayed the same from one question to the next.
    if (!sdlTexture->isOpacityKnown() && sdlTexture->isTarget() && !beingDrawnInto &&
        sdlTexture->askOpacity()) {
        sdlTexture->setOpaque(readOpacity(*sdlTexture));
    }
    return sdlTexture->isOpaque();
}

bool SdlRenderer::readOpacity(SdlTexture& target) {
    flush();
    // A band at a time keeps the read to a few hundred kilobytes, whatever the target's size.
    const int width = target.getPixelWidth();
    const int height = target.getPixelHeight();
    const int bandRows = std::max(1, std::min(height, 65536 / width));
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * bandRows);
    bool opaque = SDL_SetRenderTarget(renderer_, target.getSdlTexture()) == 0;
    if (opaque) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    for (int top = 0; opaque && top < height; top += bandRows) {
        const SDL_Rect rows{0, top, width, std::min(bandRows, height - top)};
        opaque =
            SDL_RenderReadPixels(renderer_, &rows, SDL_PIXELFORMAT_ARGB8888, band.data(), width * 4) == 0 &&
            std::all_of(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(rows.w) * rows.h,
                        [](std::uint32_t argb) { return argb >> 24 == 0xFF; });
    }
    restoreTarget();
    return opaque;
}

// Draws a range of the batch's indices. All vertices are passed each time, because the indices
// count from the start of the batch and not of the range.
void SdlRenderer::drawGeometry(std::size_t firstIndex, std::size_t indexCount) {
    if (indexCount == 0) {
        return;
    }
    static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
    const Vertex* first = batchVertices_.data();
    // SDL steps through the interleaved vertices by sizeof(Vertex) and reads two floats at x and
    // two at u, so y must directly follow x, and v must follow u, in Vertex.
    if (SDL_RenderGeometryRaw(renderer_, batchTexture_, &first->x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&first->color), sizeof(Vertex), &first->u,
                              sizeof(Vertex), static_cast<int>(batchVertices_.size()),
                              batchIndices_.data() + firstIndex, static_cast<int>(indexCount),
                              sizeof(int)) != 0) {
        log("renderer: drawing %zu triangles failed: %s", indexCount / 3, SDL_GetError());
    }
}

void SdlRenderer::drawBatchInSoftware() {
    int textureWidth = 0;
    int textureHeight = 0;
    if (batchTexture_) {
        // Without a texture both sizes stay 0, which tells the rectangle search to leave texture
        // coordinates out of it.
        SDL_QueryTexture(batchTexture_, nullptr, nullptr, &textureWidth, &textureHeight);
    }
    // Rectangles are copied in their place in the drawing order; runs of other triangles between them
    // go to SDL as geometry.
    std::size_t runStart = 0;
    std::size_t index = 0;
    // A rectangle needs six indices. Whatever is left at the end, or was passed over, is drawn by
    // the last call below.
    while (index + 6 <= batchIndices_.size()) {
        SdlRectangleCopy copy;
        int* pair = &batchIndices_[index];
        switch (SdlRectangleCopy::find(batchVertices_, pair, textureWidth, textureHeight, copy)) {
            case SdlRectangleCopy::Fit::NotRectangle:
                // Moves on by one triangle, not two: of triangles A, B, C, where A and B do not
                // fit together, B and C may still form a rectangle.
                index += 3;
                break;
            case SdlRectangleCopy::Fit::SkewedRectangle: {
                // The first triangle's own corner becomes a copy a hair to the side (within its pixel,
                // and without moving the neighbours that share the corner).
                int* own = pair;
                // Two corners of the first triangle also occur in the second; this stops at one
                // that does not. A fitted rectangle has such a corner, so the search stays within
                // the three.
                while (std::find(pair + 3, pair + 6, *own) != pair + 6) {
                    ++own;
                }
                Vertex moved = batchVertices_[*own];
                // Moves towards the middle of the pixel: 10.0 becomes 10.01 and 10.7 becomes
                // 10.69, so the floored position stays 10.
                moved.x += moved.x - std::floor(moved.x) < 0.5f ? 0.01f : -0.01f;
                *own = static_cast<int>(batchVertices_.size());
                batchVertices_.push_back(moved);
                // runStart stays where it is, so the nudged pair joins the current run and goes
                // out as geometry.
                index += 6;
                break;
            }
            case SdlRectangleCopy::Fit::Copy:
                // Triangles before the rectangle go first, to keep the order. With loose triangles
                // at indices 0 to 5 and a rectangle at 6 to 11, this draws 0 to 5, then the copy,
                // and the next run starts at 12.
                drawGeometry(runStart, index - runStart);
                drawRectangle(copy);
                index += 6;
                runStart = index;
                break;
        }
    }
    drawGeometry(runStart, batchIndices_.size() - runStart);
}

// Draws one rectangle of the current batch. It counts on flush having set the blend mode, and
// leaves the texture's mode and tint as it found them for the rest of the batch.
void SdlRenderer::drawRectangle(const SdlRectangleCopy& copy) {
    // A rectangle can floor to nothing: from x 10.2 to 10.8 both edges become 10, and no pixel is
    // its own.
    if (copy.destination.w <= 0 || copy.destination.h <= 0) {
        return;
    }
    const Color4B& c = copy.color;
    if (!batchTexture_) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &copy.destination);
        return;
    }
    SDL_SetTextureColorMod(batchTexture_, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(batchTexture_, c.a);
    // An opaque picture copied upright at full opacity covers what lies below: a plain copy shows the
    // same and costs a fraction of blending.
    const auto* known = static_cast<const SdlTexture*>(SDL_GetTextureUserData(batchTexture_));
    // The user data is set in createTexture on the software renderer. Render targets get none, so
    // they are always blended.
    const bool covers =
        known && known->isOpaque() && c.a == 255 && batchBlend_ == BlendMode::Normal && !copy.turned;
    if (covers) {
        SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_NONE);
    }
    const int status = copy.turned ? SDL_RenderCopyExF(renderer_, batchTexture_, &copy.source,
                                                       &copy.turnedDestination, 90, nullptr, copy.flip)
                                   : SDL_RenderCopyEx(renderer_, batchTexture_, &copy.source,
                                                      &copy.destination, 0, nullptr, copy.flip);
    if (status != 0) {
        log("renderer: copying a rectangle failed: %s", SDL_GetError());
    }
    if (covers) {
        // Later rectangles and geometry in the same batch still need the blend mode that flush
        // chose.
        SDL_SetTextureBlendMode(batchTexture_, toSdlBlend(batchBlend_));
    }
    // Geometry takes its tint from the vertices alone.
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
}

// Counts the waiting batch as the one call it will become, so the number does not change when it
// is flushed.
int SdlRenderer::getDrawCallCount() const {
    return drawCalls_ + (batchIndices_.empty() ? 0 : 1);
}

// Destroys a texture once nothing here refers to it any more: triangles waiting for it are drawn
// first, and target levels using it fall back to the renderer's own output.
void SdlRenderer::releaseTexture(SDL_Texture* texture) {
    if (texture == batchTexture_) {
        flush();
    }
    for (TargetLevel& level : targets_) {
        if (level.target && level.target->getSdlTexture() == texture) {
            log("renderer: a render target was destroyed while drawing into it");
            level.target = nullptr;
        }
    }
    SDL_DestroyTexture(texture);
}

std::unique_ptr<SdlTexture> SdlRenderer::makeTexture(int width, int height, int access, Uint32 format) {
    if (width <= 0 || height <= 0) {
        log("renderer: refusing a %d x %d texture", width, height);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, access, width, height);
    if (!texture) {
        log("renderer: cannot make a %d x %d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto made =
        std::make_unique<SdlTexture>(texture, width, height, access == SDL_TEXTUREACCESS_TARGET, link_);
    SDL_SetTextureUserData(texture, made.get());
    return made;
}

std::unique_ptr<RenderTexture2DHandle> SdlRenderer::createTexture(PixelBandSource& pixels) {
    // A renderer that keeps RGBA textures takes each band as it comes. The software renderer blits
    // ARGB fastest, so there each band is converted on its way.
    const int width = pixels.getWidth();
    const int height = pixels.getHeight();
    const bool asTheyAre = !software_ && supportsFormat(SDL_PIXELFORMAT_RGBA32);
    std::unique_ptr<SdlTexture> texture =
        makeTexture(width, height, SDL_TEXTUREACCESS_STATIC,
                    asTheyAre ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888);
    if (!texture) {
        return nullptr;
    }
    const int pitch = width * 4;
    const int bandRows = std::min(height, PixelBandSource::bandRowsFor(width));
    std::vector<std::uint8_t> argb(asTheyAre ? 0 : static_cast<std::size_t>(pitch) * bandRows);
    bool opaque = true;
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        const std::uint8_t* rgba = pixels.nextBand(rows);
        if (!rgba) {
            return nullptr;  // the source has said why; the texture goes with its handle
        }
        const SDL_Rect band{0, top, width, rows};
        const bool uploaded =
            asTheyAre ? SDL_UpdateTexture(texture->getSdlTexture(), &band, rgba, pitch) == 0
                      : SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_RGBA32, rgba, pitch,
                                          SDL_PIXELFORMAT_ARGB8888, argb.data(), pitch) == 0 &&
                            SDL_UpdateTexture(texture->getSdlTexture(), &band, argb.data(), pitch) == 0;
        if (!uploaded) {
            log("renderer: cannot upload a %d x %d texture: %s", width, height, SDL_GetError());
            return nullptr;
        }
        // Pictures with any transparency (every sheet) stop the scan at their first clear texel.
        const std::size_t bytes = static_cast<std::size_t>(pitch) * rows;
        for (std::size_t alpha = 3; alpha < bytes && opaque; alpha += 4) {
            opaque = rgba[alpha] == 255;
        }
    }
    texture->setOpaque(opaque);
    return texture;
}

bool SdlRenderer::supportsFormat(Uint32 format) const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) {
        return false;
    }
    return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
           info.texture_formats + info.num_texture_formats;
}

// A new target's contents are undefined, so it is cleared to transparent. The pushed level starts
// without clips, so the clear reaches every pixel.
std::unique_ptr<RenderTexture2DHandle> SdlRenderer::createTargetTexture(int width, int height) {
    std::unique_ptr<SdlTexture> texture =
        makeTexture(width, height, SDL_TEXTUREACCESS_TARGET, SDL_PIXELFORMAT_ARGB8888);
    if (texture) {
        pushTarget(texture.get());
        clear(Color4B{0, 0, 0, 0});
        popTarget();
    }
    return texture;
}

void SdlRenderer::pushTarget(RenderTexture2DHandle* target) {
    flush();
    auto* texture = static_cast<SdlTexture*>(target);
    if (texture) {
        texture->memoryCopy() = {};  // what is drawn into it now makes the copy stale
        texture->markContentChanged();
    }
    if (SDL_SetRenderTarget(renderer_, texture ? texture->getSdlTexture() : nullptr) != 0) {
        log("renderer: cannot draw into the render target: %s", SDL_GetError());
    }
    TargetLevel level;
    level.target = texture;
    targets_.push_back(level);
    applyClip();
}

void SdlRenderer::popTarget() {
    if (targets_.size() <= 1) {
        log("renderer: popTarget without a pushed target");
        return;
    }
    // The waiting triangles belong to the target being left, so they are drawn before the level
    // goes.
    flush();
    // A picture drawn into a target stays in the GL driver's hands after it is destroyed until that
    // drawing is finished and the picture is no longer bound: a menu sheet drawn into the menu's
    // background stayed in memory for the whole run. Targets are drawn seldom (a screen's background,
    // the frames of a tiled fade), so the wait costs nothing that shows.
    freeDestroyedTextures();
    targets_.pop_back();
    restoreTarget();
}

void SdlRenderer::freeDestroyedTextures() {
    if (!glFinish_) {
        return;  // the software renderer frees a texture as it is destroyed
    }
    flush();
    // Mesa's software GL (llvmpipe) keeps a destroyed texture while drawing with it is under way and
    // while it is the texture last bound for drawing, which only the next draw changes: the menu's
    // sheet stayed in memory while the game screen read its own. A draw of nothing with a texture of
    // one pixel takes its place, and the wait lets the unfinished drawing go.
    if (!placeholderTexture_) {
        // Made on first use and kept until the destructor.
        placeholderTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    }
    const SDL_Vertex nothing[3] = {};
    SDL_RenderGeometry(renderer_, placeholderTexture_, nothing, 3, nullptr, 0);
    // SDL queues its commands; without this, glFinish would not wait for those it has yet to pass
    // on.
    SDL_RenderFlush(renderer_);
    glFinish_();
}

// Clips nest: the new one is cut to the one around it, so an inner clip can never widen the outer.
// Outer x 0 to 100 with 50 to 150 pushed leaves 50 to 100. Clips that do not overlap leave an
// empty one, which applyClip handles.
void SdlRenderer::pushClip(const Rect& pixels) {
    flush();
    std::vector<SDL_Rect>& clips = targets_.back().clips;
    SDL_Rect clip = toSdlRect(pixels);
    if (!clips.empty()) {
        SDL_Rect inside{0, 0, 0, 0};
        SDL_IntersectRect(&clips.back(), &clip, &inside);
        clip = inside;
    }
    clips.push_back(clip);
    applyClip();
}

void SdlRenderer::popClip() {
    std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (clips.empty()) {
        log("renderer: popClip without a pushed clip");
        return;
    }
    // Triangles gathered under this clip must be drawn while it still holds.
    flush();
    clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    const std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (clips.back().w == 0 || clips.back().h == 0) {
        // SDL reads an empty clip rectangle as "no clipping"; a one-pixel clip off the target clips all.
        const SDL_Rect outside{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer_, &outside);
    } else {
        SDL_RenderSetClipRect(renderer_, &clips.back());
    }
}

// Returns the current target as tightly packed RGBA rows, 4 bytes a pixel, or an empty vector if
// the read fails. With a target pushed, that target is read and not the screen.
std::vector<std::uint8_t> SdlRenderer::readPixels() {
    flush();
    SDL_RenderFlush(renderer_);
    const Size size = getOutputSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Reading is not clipped: lift the clip for the read and put it back.
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int status =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4);
    applyClip();
    if (status != 0) {
        log("renderer: cannot read pixels: %s", SDL_GetError());
        return {};
    }
    return pixels;
}

void SdlRenderer::present() {
    if (areaPresenter_) {
        const Size size = getOutputSize();
        presentAreas({Rect(0, 0, size.width, size.height)});
        return;
    }
    flush();
    SDL_RenderPresent(renderer_);
    drawCalls_ = 0;
}

bool SdlRenderer::keepsFrameAfterPresent() const {
    // The software renderer's surface keeps its pixels too, but SDL rounds a scaled copy differently when
    // a clip cuts it, so that a part drawn again would not match the whole frame at its edges: it draws
    // whole frames (headless runs draw few, and only when asked).
    return areaPresenter_ != nullptr;
}

void SdlRenderer::presentAreas(const std::vector<Rect>& areas) {
    if (!areaPresenter_) {
        present();
        return;
    }
    flush();
    SDL_RenderFlush(renderer_);
    for (const Rect& area : areas) {
        areaPresenter_(toSdlRect(area));
    }
    drawCalls_ = 0;
}

}  // namespace engine
