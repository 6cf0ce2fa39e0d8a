#include "Common/pgeRippleSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

using engine::Point;

pgeRippleSprite* pgeRippleSprite::create(engine::Texture2D* texture) {
    auto* sprite = new pgeRippleSprite();
    if (!sprite->initWithFile(texture)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool pgeRippleSprite::initWithFile(engine::Texture2D* texture) {
    if (!texture || !initWithTexture(texture, engine::Rect(engine::Point(), texture->getContentSize()))) {
        return false;
    }
    rippleTexture_ = texture;
    scale_ = 1;
    // Our textures are never padded to a power of two, so the picture spans the whole texture.
    maxS_ = 1;
    maxT_ = 1;
    tesselate();
    return true;
}

void pgeRippleSprite::tesselate() {
    vertices_.assign(kVertexCount, Point());
    textureCoordinates_.assign(kVertexCount, Point());
    rippleCoordinates_.assign(kVertexCount, Point());
    edgeVertices_.assign(kVertexCount, 0);
    const engine::Size size = rippleTexture_->getContentSize();

    for (int strip = 0; strip < kQuadsDown; ++strip) {
        for (int x = 0; x <= kQuadsAcross; ++x) {
            for (int j = 0; j < 2; ++j) {
                const int index = strip * kVerticesPerStrip + 2 * x + j;
                const float u = static_cast<float>(x) / kQuadsAcross;
                const float v = static_cast<float>(strip + j) / kQuadsDown;
                vertices_[index] = Point(u * size.width / scale_, v * size.height / scale_);
                textureCoordinates_[index] = Point(u * maxS_, maxT_ - v * maxT_);
                edgeVertices_[index] = x == 0 || x == kQuadsAcross || (j == 0 && strip == 0) ||
                                       (j == 1 && strip == kQuadsDown - 1);
            }
        }
    }
    rippleCoordinates_ = textureCoordinates_;

    // Each strip of 122 vertices is drawn as the 120 triangles of a triangle strip.
    drawVertices_.assign(kVertexCount, engine::Vertex());
    drawIndices_.clear();
    drawIndices_.reserve(kQuadsDown * (kVerticesPerStrip - 2) * 3);
    for (int strip = 0; strip < kQuadsDown; ++strip) {
        const int first = strip * kVerticesPerStrip;
        for (int i = 0; i + 2 < kVerticesPerStrip; ++i) {
            drawIndices_.push_back(first + i);
            drawIndices_.push_back(first + i + 1);
            drawIndices_.push_back(first + i + 2);
        }
    }
}

void pgeRippleSprite::addRipple(const Point& point, RIPPLE_TYPE type, float strength) {
    _rippleData ripple;
    ripple.rippleType = type;
    ripple.center = point;
    const engine::Size size = rippleTexture_->getContentSize();
    ripple.centerCoordinate =
        Point(point.x / size.width * maxS_ / scale_, maxT_ - point.y / size.height * maxT_ / scale_);
    ripple.strength = strength;
    ripples_.push_back(ripple);
}

void pgeRippleSprite::update(float dt) {
    if (ripples_.empty()) {
        return;
    }
    rippleCoordinates_ = textureCoordinates_;
    for (auto ripple = ripples_.rbegin(); ripple != ripples_.rend(); ++ripple) {
        applyRipple(*ripple);
    }
    for (auto ripple = ripples_.begin(); ripple != ripples_.end();) {
        ripple->currentRadius = ripple->runtime * ripple->radius / ripple->lifespan;
        ripple->runtime += dt;
        if (ripple->runtime >= ripple->lifespan) {
            ripple = ripples_.erase(ripple);
        } else {
            ++ripple;
        }
    }
}

void pgeRippleSprite::applyRipple(const _rippleData& ripple) {
    constexpr double kTwoPi = 2.0 * M_PI;
    if (ripple.currentRadius <= 0) {
        return;  // a ripple reaches no vertex before its first step
    }
    // Everything that does not depend on the vertex, worked out once per ripple.
    const float radiusSquared = ripple.currentRadius * ripple.currentRadius;
    const float phaseScale = ripple.lifespan / (ripple.radius * ripple.rippleCycle);
    const float dampingScale = ripple.radius * ripple.rippleCycle / ripple.lifespan;
    const float fade = (1 - ripple.runtime / ripple.lifespan) * 0.1f * ripple.strength;
    const float pulse = static_cast<float>(std::sin(kTwoPi * ripple.runtime / ripple.rippleCycle));

    const Point centre = ripple.center;
    const Point centreCoordinate = ripple.centerCoordinate;
    const Point* positions = vertices_.data();
    Point* coordinates = rippleCoordinates_.data();
    const unsigned char* edges = edgeVertices_.data();

    for (int index = 0; index < kVertexCount; ++index) {
        const float dx = positions[index].x - centre.x;
        const float dy = positions[index].y - centre.y;
        const float distanceSquared = dx * dx + dy * dy;
        if (edges[index] || !(distanceSquared <= radiusSquared)) {
            continue;
        }
        const float distance = std::sqrt(distanceSquared);
        const float ahead = ripple.currentRadius - distance;
        float wave = pulse;
        if (ripple.rippleType != RIPPLE_TYPE_PULSE) {
            wave = static_cast<float>(std::sin(kTwoPi * (ahead * phaseScale)));
            if (ripple.rippleType != RIPPLE_TYPE_RING) {
                const float damping = std::min(dampingScale / ahead, 1.0f);
                wave *= damping * damping;
            }
        }
        Point coordinate = coordinates[index];
        const float sx = coordinate.x - centreCoordinate.x;
        const float sy = coordinate.y - centreCoordinate.y;
        const float spread = std::sqrt(sx * sx + sy * sy);
        if (spread == 0) {
            continue;  // a vertex exactly at the centre has no direction to move in
        }
        const float factor = wave * (1 - distance / ripple.currentRadius) * fade / spread;
        coordinate.x = std::clamp(coordinate.x + sx * factor, 0.0f, maxS_);
        coordinate.y = std::clamp(coordinate.y + sy * factor, 0.0f, maxT_);
        coordinates[index] = coordinate;
    }
}

void pgeRippleSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToTarget) {
    if (!isVisible() || !rippleTexture_ || !rippleTexture_->getHandle()) {
        return;
    }
    const auto& coordinates = ripples_.empty() ? textureCoordinates_ : rippleCoordinates_;
    const engine::Color3B color = getDisplayedColor();
    const engine::Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    for (int index = 0; index < kVertexCount; ++index) {
        const Point position = nodeToTarget.apply(vertices_[index]);
        drawVertices_[index] = {position.x, position.y, coordinates[index].x, coordinates[index].y, tint};
    }
    renderer.drawTriangles(rippleTexture_->getHandle(), drawVertices_, drawIndices_, getBlendMode());
}

void pgeRippleSprite::onEnterTransitionDidFinish() {
    Sprite::onEnterTransitionDidFinish();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void pgeRippleSprite::onExit() {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Sprite::onExit();
}

bool pgeRippleSprite::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isTouchInsideSprite(touch)) {
        return false;
    }
    ccTouchMoved(touch, event);
    return true;
}

void pgeRippleSprite::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    addRipple(convertTouchToNodeSpace(touch), RIPPLE_TYPE_DAMPED, 1);
}

void pgeRippleSprite::ccTouchEnded(engine::Touch*, engine::Event*) {}

void pgeRippleSprite::ccTouchCancelled(engine::Touch*, engine::Event*) {}

bool pgeRippleSprite::isTouchInsideSprite(const engine::Touch* touch) const {
    return isPointInsideSprite(convertTouchToNodeSpace(touch));
}

bool pgeRippleSprite::isPointInsideSprite(const Point& point) const {
    const engine::Size size = rippleTexture_->getContentSize();
    return point.x >= 0 && point.x <= size.width / scale_ && point.y >= 0 && point.y <= size.height / scale_;
}
