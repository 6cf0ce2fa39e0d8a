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
            const int first = static_cast<int>(vertices_.size());
            for (int i = 0; i < 4; ++i) {
                const Point position = areaToTarget.apply(corners[i]);
                const Point source = areaToTarget.apply(sources[i]);
                vertices_.push_back(
                    {position.x, position.y, source.x / output.width, source.y / output.height, Color4B{}});
            }
            indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        if (!indices_.empty()) {
            renderer.drawTriangles(picture_.get(), vertices_, indices_, BlendMode::Normal);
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
