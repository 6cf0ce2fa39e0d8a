#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour: the colour's alpha becomes the layer's opacity.
class LayerColor : public Layer {
public:
    // A new autoreleased layer the size of the window (or `width` x `height` points); null on failure.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    bool init() override;

    // Resizes the filled rectangle, in points.
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    BlendMode getBlendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode) { blendMode_ = mode; }

    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    LayerColor() = default;

private:
    BlendMode blendMode_ = BlendMode::Normal;
};

}  // namespace engine
