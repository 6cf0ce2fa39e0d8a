#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"  // Sprite.h keeps a RefPtr<Texture2D> without including it

namespace engine {
class LabelAtlas;
}

// The large total that rises over a popped group: it waits until the group's last cell has burst, rises while
// slowing down, shrinks, then fades out and removes itself.
class ScoreLSprite : public engine::Sprite {
public:
    // A new, empty large number; nothing when the sprite cannot be set up.
    static ScoreLSprite* create();
    // The character-map picture of the digits.
    static std::string digitsFile();

    // Shows `text` at `point` (kept inside the 320-point board), rising up to `topY` after `waitMs`.
    void setThisScore(const std::string& text, const engine::Point& point, float topY, float waitMs);
    // One frame of the rise and fade; dt in seconds.
    void update(float dt) override;

    engine::LabelAtlas* getLabel() const { return label; }
    bool isRiseOver() const { return riseOver; }
    float getRiseSpeed() const { return riseSpeed; }
    float getFadeFactor() const { return fadeFactor; }

protected:
    ScoreLSprite() = default;

private:
    engine::LabelAtlas* label = nullptr;
    std::string text;
    float waitMs = 0;
    float elapsedMs = 0;
    float topY = 0;
    // Points per millisecond.
    float riseSpeed = 0.85f;
    float size = 1;
    float fadeFactor = 1;
    bool riseOver = false;
};
