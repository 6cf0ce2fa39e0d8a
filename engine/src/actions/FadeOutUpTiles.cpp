#include "engine/actions/FadeOutUpTiles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Stands beside the target in its parent and draws it through the tiles: the target is hidden from
// the normal pass and drawn here into an offscreen texture first.
class FadeOutUpTiles::TileLayer : public Node {
public:
    static TileLayer* create(Node* target, int rows) {
        auto* layer = new TileLayer(target, rows);
        layer->autorelease();
        return layer;
    }

    void setProgress(float progress) { progress_ = progress; }
    // Forgets the target: the layer draws nothing from now on.
    void releaseTarget() { target_ = nullptr; }

    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override {
        // Drawn only while the target still stands beside this layer.
        if (!target_ || target_->getParent() != getParent()) {
            return;
        }
        const Size output = renderer.getOutputSize();
        const int width = static_cast<int>(output.width);
        const int height = static_cast<int>(output.height);
        if (width <= 0 || height <= 0) {
            return;
        }
        if (!picture_ || picture_->getPixelWidth() != width || picture_->getPixelHeight() != height) {
            picture_ = renderer.createTargetTexture(width, height);
            if (!picture_) {
                log("tiled fade: no offscreen texture of %d x %d pixels; the tiles are not drawn", width,
                    height);
                return;
            }
        }
        renderer.pushTarget(picture_.get());
        renderer.clear(Color4B{0, 0, 0, 0});
        // Shown just for this drawing: the normal pass must not draw the target a second time.
        target_->setVisible(true);
        target_->visit(renderer, parentToTarget);
        target_->setVisible(false);
        renderer.popTarget();
        drawTiles(renderer, parentToTarget, output);
    }

private:
    TileLayer(Node* target, int rows) : target_(target), rows_(rows) {}

    // Every tile of a row shrinks alike, so a row is drawn as one strip of its tiles.
    void drawTiles(Renderer& renderer, const AffineTransform& parentToTarget, const Size& output) {
        // The tiled area as a map from (0..1, 0..1), bottom-left origin, to target pixels.
        AffineTransform areaToTarget;
        const Size content = target_->getContentSize();
        if (content.width > 0 && content.height > 0) {
            areaToTarget = parentToTarget.concat(target_->nodeToParentTransform())
                               .concat(AffineTransform::scale(content.width, content.height));
        } else {
            areaToTarget = AffineTransform{output.width, 0, 0, -output.height, 0, output.height};
        }
        vertices_.clear();
        indices_.clear();
        for (int row = 0; row < rows_; ++row) {
            const float share = FadeOutUpTiles::rowShare(row, rows_, progress_);
            if (share <= 0) {
                continue;
            }
            const float bottom = static_cast<float>(row) / rows_;
            const float top = static_cast<float>(row + 1) / rows_;
            const float shownBottom = top - (top - bottom) * share;
            const Point corners[4] = {{0, shownBottom}, {1, shownBottom}, {1, top}, {0, top}};
            const Point sources[4] = {{0, bottom}, {1, bottom}, {1, top}, {0, top}};
            std::vector<Vertex> strip;
            for (int i = 0; i < 4; ++i) {
                const Point position = areaToTarget.apply(corners[i]);
                const Point source = areaToTarget.apply(sources[i]);
                strip.push_back(
                    {position.x, position.y, source.x / output.width, source.y / output.height, Color4B{}});
            }
            appendClippedToPicture(strip);
        }
        if (!indices_.empty()) {
            renderer.drawTriangles(picture_.get(), vertices_, indices_, BlendMode::Normal);
        }
    }

    // Keeps the part of the convex polygon `polygon` whose texture coordinates fall inside the
    // picture (beyond it the picture holds nothing, and backends refuse such coordinates), and
    // appends it as a triangle fan.
    void appendClippedToPicture(std::vector<Vertex> polygon) {
        // Each edge of the picture as "coordinate u (or v) at least or at most a limit".
        const struct {
            bool useU;
            float limit;
            bool keepAbove;
        } edges[] = {{true, 0, true}, {true, 1, false}, {false, 0, true}, {false, 1, false}};
        for (const auto& edge : edges) {
            const auto distance = [&edge](const Vertex& v) {
                const float coordinate = edge.useU ? v.u : v.v;
                return edge.keepAbove ? coordinate - edge.limit : edge.limit - coordinate;
            };
            std::vector<Vertex> kept;
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Vertex& from = polygon[i];
                const Vertex& to = polygon[(i + 1) % polygon.size()];
                const float a = distance(from);
                const float b = distance(to);
                if (a >= 0) {
                    kept.push_back(from);
                }
                if ((a >= 0) != (b >= 0)) {
                    const float t = a / (a - b);
                    kept.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                                    from.u + (to.u - from.u) * t, from.v + (to.v - from.v) * t, Color4B{}});
                }
            }
            polygon.swap(kept);
            if (polygon.size() < 3) {
                return;
            }
        }
        const int first = static_cast<int>(vertices_.size());
        for (Vertex& v : polygon) {
            // Rounding in the cut may leave a coordinate a hair outside 0..1.
            v.u = std::min(1.0f, std::max(0.0f, v.u));
            v.v = std::min(1.0f, std::max(0.0f, v.v));
            vertices_.push_back(v);
        }
        for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
            indices_.insert(indices_.end(), {first, first + i, first + i + 1});
        }
    }

    Node* target_;  // a link: the action unlinks it before the target can go away
    int rows_;
    float progress_ = 0;
    std::unique_ptr<RenderTexture2DHandle> picture_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

FadeOutUpTiles::FadeOutUpTiles() = default;

// The target may be going away with this action: only the helper node is taken down.
FadeOutUpTiles::~FadeOutUpTiles() {
    removeTiles();
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    auto* action = new FadeOutUpTiles();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->columns_ = std::max(1, static_cast<int>(std::lround(gridSize.width)));
    action->rows_ = std::max(1, static_cast<int>(std::lround(gridSize.height)));
    action->autorelease();
    return action;
}

float FadeOutUpTiles::rowShare(int row, int rows, float progress) {
    // The wave is a band a quarter of the grid high: a row starts to shrink when the band's front
    // reaches it and is gone when the band's back has passed.
    const float band = std::max(1.0f, rows / 4.0f);
    const float front = std::min(1.0f, std::max(0.0f, progress)) * (rows - 1 + band);
    return std::min(1.0f, std::max(0.0f, 1 - (front - row) / band));
}

void FadeOutUpTiles::startWithTarget(Node* target) {
    removeTiles();
    ActionInterval::startWithTarget(target);
    progress_ = 0;
    if (!target) {
        return;
    }
    targetWasVisible_ = target->isVisible();
    Node* parent = target->getParent();
    if (!parent) {
        log("tiled fade: the target has no parent; it vanishes at the end without tiles");
        return;
    }
    if (!targetWasVisible_) {
        return;  // nothing on screen to tile
    }
    tiles_ = TileLayer::create(target, rows_);
    parent->addChild(tiles_, target->getZOrder());
    target->setVisible(false);
}

void FadeOutUpTiles::update(float progress) {
    progress_ = progress;
    if (tiles_) {
        tiles_->setProgress(progress);
    }
}

void FadeOutUpTiles::stop() {
    removeTiles();
    if (target_) {
        target_->setVisible(progress_ >= 1 ? false : targetWasVisible_);
    }
    ActionInterval::stop();
}

void FadeOutUpTiles::removeTiles() {
    if (tiles_) {
        tiles_->releaseTarget();
        tiles_->removeFromParent();
        tiles_.reset();
    }
}

}  // namespace engine
