#pragma once

#include <list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/TouchDelegate.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

// How a ripple's displacement varies over its disc.
enum RIPPLE_TYPE {
    RIPPLE_TYPE_PULSE = 0,   // the whole disc pulses in time
    RIPPLE_TYPE_RING = 1,    // a ring wave moving outward
    RIPPLE_TYPE_DAMPED = 2,  // the ring wave, damped toward its front (any other value too)
};

// A picture drawn as a fine grid of triangle strips whose texture coordinates bend around expanding
// circular ripples, so it looks like water disturbed by drops. The owner drives it by calling
// update(dt) every frame; touches and drags on it make ripples.
class pgeRippleSprite : public engine::Sprite, public engine::TouchDelegate {
public:
    // One live ripple, fields in the order they are created.
    struct _rippleData {
        bool parent = true;
        bool childCreated[4] = {false, false, false, false};
        RIPPLE_TYPE rippleType = RIPPLE_TYPE_DAMPED;
        engine::Point center;            // node space, points
        engine::Point centerCoordinate;  // texture space
        float radius = 500;              // points the front reaches at the end of its life
        float strength = 1;
        float runtime = 0;          // seconds lived
        float currentRadius = 0;    // points
        float rippleCycle = 0.25f;  // seconds
        float lifespan = 1.4f;      // seconds
    };

    static constexpr int kQuadsAcross = 60;
    static constexpr int kQuadsDown = 40;
    static constexpr int kVerticesPerStrip = 2 * (kQuadsAcross + 1);
    static constexpr int kVertexCount = kVerticesPerStrip * kQuadsDown;

    // A new autoreleased ripple sprite showing `texture`; null when the texture is missing.
    static pgeRippleSprite* create(engine::Texture2D* texture);

    // Starts a ripple at `point` (node space, points).
    void addRipple(const engine::Point& point, RIPPLE_TYPE type, float strength);
    // Advances every live ripple by `dt` seconds and bends the grid; does nothing with none alive.
    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToTarget) override;

    // Touch listening starts when the sprite's scene has finished entering and stops on exit; the
    // menu calls these two to switch the background's own ripples on and off.
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    bool isTouchInsideSprite(const engine::Touch* touch) const;
    // Whether `point` (node space) lies on the picture.
    bool isPointInsideSprite(const engine::Point& point) const;
    engine::Texture2D* spriteTexture() const { return rippleTexture_; }

    const std::vector<engine::Point>& getVertices() const { return vertices_; }
    const std::vector<engine::Point>& getBaseCoordinates() const { return textureCoordinates_; }
    const std::vector<engine::Point>& getRippleCoordinates() const { return rippleCoordinates_; }
    const std::vector<unsigned char>& getEdgeFlags() const { return edgeVertices_; }
    std::size_t getRippleCount() const { return ripples_.size(); }

protected:
    pgeRippleSprite() = default;
    bool initWithFile(engine::Texture2D* texture);

private:
    // The inner vertices, the only ones a ripple moves, each held once: neighbouring strips share a
    // row of vertices, so a row is bent once and then copied into both strips that draw it.
    static constexpr int kInnerColumns = kQuadsAcross - 1;
    static constexpr int kInnerRows = kQuadsDown - 1;
    static constexpr int kRowStride = (kInnerColumns + 7) / 8 * 8;  // whole groups of eight

    void tesselate();
    void applyRipple(const _rippleData& ripple);

    engine::RefPtr<engine::Texture2D> rippleTexture_;
    float scale_ = 1;
    float maxS_ = 1;  // largest texture coordinates of the picture
    float maxT_ = 1;
    std::vector<engine::Point> vertices_;
    std::vector<engine::Point> textureCoordinates_;
    std::vector<engine::Point> rippleCoordinates_;
    std::vector<unsigned char> edgeVertices_;
    std::list<_rippleData> ripples_;  // oldest first
    // The inner grid as separate rows of numbers: x of each column (padding columns lie at infinity,
    // outside every ripple), y of each row, their undisturbed texture coordinates, and this frame's
    // bent coordinates, kRowStride per row.
    std::vector<float> columnX_;
    std::vector<float> rowY_;
    std::vector<float> baseS_;
    std::vector<float> baseT_;
    std::vector<float> bentS_;
    std::vector<float> bentT_;
    // The grid drawn: for each of its 61 × 41 corners, row by row, the vertex it shows, and the corners
    // of this frame (sized once so that a frame allocates nothing).
    std::vector<int> gridSource_;
    std::vector<engine::Vertex> gridCorners_;
};
