/*
 * Draws a filled rectangle from the node's own colour, opacity and content size. The create and
 * init overloads all end in the three-argument initWithColor, which splits the colour into an RGB
 * part and an opacity; draw joins them again after the parents' share has been multiplied in. The
 * corners are computed at each draw, so a change of size or colour needs no further update.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    // Opacity 0: draw returns early until a colour with some opacity is set.
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init, which sets the window's size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    const std::uint8_t opacity = getDisplayedOpacity();
    const Size& size = getContentSize();
    if (opacity == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    const Color3B rgb = getDisplayedColor();
    const Color4B color{rgb.r, rgb.g, rgb.b, opacity};
    const Point corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    std::vector<Vertex> vertices(4);
    for (int i = 0; i < 4; ++i) {
        // Each corner is transformed by itself, so rotation and skew need no special case.
        const Point p = nodeToTarget.apply(corners[i]);
        vertices[i].x = p.x;
        vertices[i].y = p.y;
        vertices[i].color = color;
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2; they are the same for any
    // size, so one static list serves all layers.
    static const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, vertices, indices, blendMode_);
}

}  // namespace engine
