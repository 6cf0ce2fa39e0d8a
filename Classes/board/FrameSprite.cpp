/*
 * Looks up a cached sheet frame and puts an empty sprite in its place.
 */
#include "board/FrameSprite.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

engine::Sprite* FrameSprite::create(const char* frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}
