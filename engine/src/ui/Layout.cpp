/*
 * A panel widget that can fill itself with a colour, show a centred background picture and clip
 * what is drawn inside it. The picture is a child node far below the others in z and is recentred
 * when the panel's size changes. The colour is a plain quad issued by draw, while visit wraps the
 * widget's own visit in a clip rectangle.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// The z of a panel's background picture: under every child a layout file can give.
constexpr int kBackgroundZ = -1000000;

}  // namespace

Layout* Layout::create() {
    auto* layout = new Layout();
    if (!layout->init()) {
        layout->release();
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

Layout::Layout() = default;
Layout::~Layout() = default;

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Point(0, 0));
    return true;
}

void Layout::setBackgroundColor(const Color3B& color, std::uint8_t opacity) {
    hasBackgroundColor_ = true;
    backgroundColor_ = color;
    backgroundOpacity_ = opacity;
}

void Layout::removeBackgroundColor() {
    hasBackgroundColor_ = false;
}

void Layout::setBackgroundImage(const std::string& name, ImageSource source) {
    // The old picture goes before the new one is made, so a name that yields no picture leaves the
    // panel without one.
    if (backgroundImage_) {
        Node::removeChild(backgroundImage_, true);
        backgroundImage_.reset();
    }
    Sprite* picture = createPicture(name, source);
    if (!picture) {
        return;
    }
    backgroundImage_ = picture;
    // The qualified call goes straight to Node, past any override of addChild in this class or
    // Widget.
    Node::addChild(picture, kBackgroundZ, kInvalidTag);
    centreBackgroundImage();
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    centreBackgroundImage();
}

// Moves the picture only; its size is not fitted to the panel.
void Layout::centreBackgroundImage() {
    if (backgroundImage_) {
        backgroundImage_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    }
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToTarget) {
    if (!clippingEnabled_ || !isVisible()) {
        Widget::visit(renderer, parentToTarget);
        return;
    }
    const Size& size = getContentSize();
    // parentToTarget stops at the parent, so the panel's own transform is added to bring its box
    // into target coordinates.
    renderer.pushClip(
        parentToTarget.concat(nodeToParentTransform()).applyToBox(Rect(0, 0, size.width, size.height)));
    Widget::visit(renderer, parentToTarget);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    if (!hasBackgroundColor_) {
        return;
    }
    const Size& size = getContentSize();
    const Color3B tint = getDisplayedColor();
    // Each channel is scaled by the displayed tint in int arithmetic, rounding down: 200 with a
    // tint of 128 gives 25600 / 255 = 100, and 255 leaves it unchanged.
    Color4B color{static_cast<std::uint8_t>(backgroundColor_.r * tint.r / 255),
                  static_cast<std::uint8_t>(backgroundColor_.g * tint.g / 255),
                  static_cast<std::uint8_t>(backgroundColor_.b * tint.b / 255),
                  static_cast<std::uint8_t>(backgroundOpacity_ * getDisplayedOpacity() / 255)};
    const Point corners[4] = {Point(0, 0), Point(size.width, 0), Point(0, size.height),
                              Point(size.width, size.height)};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const Point p = nodeToTarget.apply(corners[i]);
        vertices[i].x = p.x;
        vertices[i].y = p.y;
        vertices[i].color = color;
    }
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    // The null handle means no texture, which is why only position and colour are filled in above.
    renderer.drawTriangles(nullptr, vertices, 4, kIndices, 6, BlendMode::Normal);
}

}  // namespace engine
