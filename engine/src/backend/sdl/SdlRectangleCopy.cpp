#include "backend/sdl/SdlRectangleCopy.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Positions closer than this (pixels) are the same edge: turned nodes land a hair off whole values.
constexpr float kEdgeTolerance = 1e-3f;
// Texture coordinates closer than this are the same.
constexpr float kCoordinateTolerance = 1e-6f;

bool near(float a, float b, float tolerance) {
    return std::fabs(a - b) < tolerance;
}

}  // namespace

SdlRectangleCopy::Fit SdlRectangleCopy::find(const std::vector<Vertex>& vertices, const int* indices,
                                             int textureWidth, int textureHeight, SdlRectangleCopy& copy) {
    // The four corners: the first triangle's three and the one the second adds.
    int corners[4] = {indices[0], indices[1], indices[2], -1};
    int shared = 0;
    for (int i = 3; i < 6; ++i) {
        if (std::find(corners, corners + 3, indices[i]) != corners + 3) {
            ++shared;
        } else {
            corners[3] = indices[i];
        }
    }
    if (shared != 2 || corners[3] < 0 || corners[0] == corners[1] || corners[1] == corners[2] ||
        corners[0] == corners[2]) {
        return Fit::NotRectangle;
    }
    const Vertex& any = vertices[corners[0]];
    float left = any.x, right = any.x, top = any.y, bottom = any.y;
    for (int corner : corners) {
        left = std::min(left, vertices[corner].x);
        right = std::max(right, vertices[corner].x);
        top = std::min(top, vertices[corner].y);
        bottom = std::max(bottom, vertices[corner].y);
    }
    if (right - left < kEdgeTolerance || bottom - top < kEdgeTolerance) {
        return Fit::NotRectangle;
    }
    // at[column][row]: column 0 left, 1 right; row 0 top, 1 bottom.
    const Vertex* at[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    for (int corner : corners) {
        const Vertex& v = vertices[corner];
        const bool atLeft = near(v.x, left, kEdgeTolerance);
        const bool atRight = near(v.x, right, kEdgeTolerance);
        const bool atTop = near(v.y, top, kEdgeTolerance);
        const bool atBottom = near(v.y, bottom, kEdgeTolerance);
        if (atLeft == atRight || atTop == atBottom || at[atRight][atBottom] || !(v.color == any.color)) {
            return Fit::NotRectangle;
        }
        at[atRight][atBottom] = &v;
    }
    copy.color = any.color;
    const int x0 = static_cast<int>(std::floor(left + kEdgeTolerance));
    const int y0 = static_cast<int>(std::floor(top + kEdgeTolerance));
    const int x1 = static_cast<int>(std::floor(right + kEdgeTolerance));
    const int y1 = static_cast<int>(std::floor(bottom + kEdgeTolerance));
    copy.destination = {x0, y0, x1 - x0, y1 - y0};
    if (textureWidth <= 0 || textureHeight <= 0) {
        return Fit::Copy;
    }
    // Unturned: u the same down each column, v the same along each row; turned: the other way round.
    const bool upright = near(at[0][0]->u, at[0][1]->u, kCoordinateTolerance) &&
                         near(at[1][0]->u, at[1][1]->u, kCoordinateTolerance) &&
                         near(at[0][0]->v, at[1][0]->v, kCoordinateTolerance) &&
                         near(at[0][1]->v, at[1][1]->v, kCoordinateTolerance);
    const bool turned = near(at[0][0]->u, at[1][0]->u, kCoordinateTolerance) &&
                        near(at[0][1]->u, at[1][1]->u, kCoordinateTolerance) &&
                        near(at[0][0]->v, at[0][1]->v, kCoordinateTolerance) &&
                        near(at[1][0]->v, at[1][1]->v, kCoordinateTolerance);
    if (upright == turned) {
        return Fit::SkewedRectangle;  // skewed, or a picture of one texel
    }
    // Where u and v start and end along the two screen directions they follow.
    const float uFrom = at[0][0]->u * textureWidth;
    const float uTo = (upright ? at[1][0]->u : at[0][1]->u) * textureWidth;
    const float vFrom = at[0][0]->v * textureHeight;
    const float vTo = (upright ? at[0][1]->v : at[1][0]->v) * textureHeight;
    const int sourceLeft = static_cast<int>(std::lround(std::min(uFrom, uTo)));
    const int sourceTop = static_cast<int>(std::lround(std::min(vFrom, vTo)));
    const int sourceRight = static_cast<int>(std::lround(std::max(uFrom, uTo)));
    const int sourceBottom = static_cast<int>(std::lround(std::max(vFrom, vTo)));
    if (sourceRight <= sourceLeft || sourceBottom <= sourceTop || sourceLeft < 0 || sourceTop < 0 ||
        sourceRight > textureWidth || sourceBottom > textureHeight) {
        return Fit::SkewedRectangle;
    }
    copy.source = {sourceLeft, sourceTop, sourceRight - sourceLeft, sourceBottom - sourceTop};
    if (upright) {
        copy.flip = static_cast<SDL_RendererFlip>((uFrom > uTo ? SDL_FLIP_HORIZONTAL : 0) |
                                                  (vFrom > vTo ? SDL_FLIP_VERTICAL : 0));
        return Fit::Copy;
    }
    // Turned a quarter clockwise, the picture's top row runs down the right side: u grows downwards
    // and v shrinks to the right. Anything else is that, mirrored first.
    copy.turned = true;
    copy.flip = static_cast<SDL_RendererFlip>((uFrom > uTo ? SDL_FLIP_HORIZONTAL : 0) |
                                              (vFrom < vTo ? SDL_FLIP_VERTICAL : 0));
    const float width = static_cast<float>(copy.destination.w);
    const float height = static_cast<float>(copy.destination.h);
    const float centreX = static_cast<float>(copy.destination.x) + width / 2;
    const float centreY = static_cast<float>(copy.destination.y) + height / 2;
    copy.turnedDestination = {centreX - height / 2, centreY - width / 2, height, width};
    return Fit::Copy;
}

}  // namespace engine
