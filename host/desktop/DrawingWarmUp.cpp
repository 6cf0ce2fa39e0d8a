/*
 * Draws small quads through the renderer's triangle and grid calls, crossing textures, blend
 * modes, shapes, tints and clipping in nested loops. The loops run up to three times: into an
 * offscreen target, with that target's own texture as the picture, and with two generated pictures
 * on the screen. The closing clear wipes the quads before the frame is presented.
 */
#include "DrawingWarmUp.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::RenderTexture2DHandle;
using engine::Vertex;

constexpr int kSide = 4;

std::unique_ptr<RenderTexture2DHandle> picture(engine::Renderer& renderer, std::uint8_t alpha) {
    std::vector<std::uint8_t> rgba(kSide * kSide * 4, 200);
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        // The fill gives each byte 200, then every fourth byte from index 3 becomes the alpha: 3,
        // 7 and so on up to 63 for the 4 by 4 picture.
        rgba[i] = alpha;
    }
    return renderer.createTexture(kSide, kSide, rgba.data());
}

// A quad of `side` pixels at (x, y); `bent` shears it, so that it is not an upright copy.
std::vector<Vertex> quad(float x, float y, float side, bool bent, const Color4B& color) {
    const float shear = bent ? side / 2 : 0;
    return {{x, y, 0, 0, color},
            {x + side, y + shear, 1, 0, color},
            {x, y + side, 0, 1, color},
            {x + side, y + side + shear, 1, 1, color}};
}

void drawEveryWay(engine::Renderer& renderer, RenderTexture2DHandle* opaque,
                  RenderTexture2DHandle* seeThrough) {
    // Corners 1 and 2 are the shared diagonal, matching the row by row order in which quad() lists
    // its corners.
    const std::vector<int> indices = {0, 1, 2, 2, 1, 3};
    const Color4B full{255, 255, 255, 255};
    const Color4B tinted{200, 150, 100, 128};
    float x = 0;
    for (bool clipped : {false, true}) {
        if (clipped) {
            renderer.pushClip(engine::Rect(0, 0, 64, 16));
        }
        for (RenderTexture2DHandle* texture :
             {static_cast<RenderTexture2DHandle*>(nullptr), opaque, seeThrough}) {
            for (BlendMode blend : {BlendMode::Normal, BlendMode::Additive}) {
                for (bool bent : {false, true}) {
                    for (const Color4B& color : {full, tinted}) {
                        renderer.drawTriangles(texture, quad(x, 0, kSide, bent, color), indices, blend);
                        // One call draws 48 quads, so the last starts at x = 47 and ends at 51,
                        // inside the 64 pixel target.
                        x = x >= 56 ? 0 : x + 1;
                    }
                }
            }
            const std::vector<Vertex> corners = quad(0, 0, kSide, true, full);
            renderer.drawGrid(texture, corners.data(), 1, 1, BlendMode::Normal);
        }
        if (clipped) {
            renderer.popClip();
        }
    }
}

}  // namespace

void DrawingWarmUp::run(engine::Renderer& renderer) {
    std::unique_ptr<RenderTexture2DHandle> opaque = picture(renderer, 255);
    std::unique_ptr<RenderTexture2DHandle> seeThrough = picture(renderer, 128);
    std::unique_ptr<RenderTexture2DHandle> target = renderer.createTargetTexture(64, 16);
    if (!opaque || !seeThrough) {
        return;
    }
    // Without a target only the render texture passes are skipped; without a picture nothing is
    // drawn or presented at all.
    if (target) {
        renderer.pushTarget(target.get());
        renderer.clear(Color4B{0, 0, 0, 0});
        drawEveryWay(renderer, opaque.get(), seeThrough.get());
        // The target has to be popped before its texture can serve as a source below.
        renderer.popTarget();
        // A render texture drawn on the screen, as the menu's water is.
        drawEveryWay(renderer, target.get(), target.get());
    }
    drawEveryWay(renderer, opaque.get(), seeThrough.get());
    renderer.clear(Color4B{0, 0, 0, 255});
    renderer.present();
}
