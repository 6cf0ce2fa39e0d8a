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
    for (int index = 0; index < kVertexCount; ++index) {
        if (edgeVertices_[index]) {
            continue;
        }
        const float distance = ripple.center.distance(vertices_[index]);
        if (!(distance <= ripple.currentRadius)) {
            continue;
        }
        Point coordinate = rippleCoordinates_[index];
        const float ringPhase =
            (ripple.currentRadius - distance) * ripple.lifespan / (ripple.radius * ripple.rippleCycle);
        float wave = 0;
        switch (ripple.rippleType) {
            case RIPPLE_TYPE_PULSE:
                wave = static_cast<float>(std::sin(kTwoPi * ripple.runtime / ripple.rippleCycle));
                break;
            case RIPPLE_TYPE_RING:
                wave = static_cast<float>(std::sin(kTwoPi * ringPhase));
                break;
            default: {
                float damping =
                    ripple.radius * ripple.rippleCycle / ripple.lifespan / (ripple.currentRadius - distance);
                damping = std::min(damping, 1.0f);
                wave = damping * damping * static_cast<float>(std::sin(kTwoPi * ringPhase));
                break;
            }
        }
        const float spread = ripple.centerCoordinate.distance(coordinate);
        if (spread == 0) {
            continue;  // a vertex exactly at the centre has no direction to move in
        }
        const float factor = wave * (1 - distance / ripple.currentRadius) *
                             (1 - ripple.runtime / ripple.lifespan) * 0.1f * ripple.strength / spread;
        coordinate = coordinate + (coordinate - ripple.centerCoordinate) * factor;
        coordinate.x = std::clamp(coordinate.x, 0.0f, maxS_);
        coordinate.y = std::clamp(coordinate.y, 0.0f, maxT_);
        rippleCoordinates_[index] = coordinate;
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
