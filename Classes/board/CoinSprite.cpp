#include "board/CoinSprite.h"

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/scene/TextureCache.h"

namespace {

constexpr int kCoinFrames = 12;
constexpr float kCoinFrameSeconds = 0.033f;

}  // namespace

CoinSprite* CoinSprite::create() {
    auto* coin = new CoinSprite();
    if (!coin->init()) {
        coin->release();
        return nullptr;
    }
    coin->autorelease();
    return coin;
}

std::string CoinSprite::stripFile() {
    return VariableCell::sharedBank()->getPngFile("coin_animation");
}

bool CoinSprite::init() {
    if (!engine::Sprite::init()) {
        return false;
    }
    engine::Texture2D* strip = engine::TextureCache::getInstance()->addImage(stripFile());
    if (!strip) {
        return true;  // a coin without its picture still flies and pays
    }
    engine::Animation* spin = SpriteHelper::animationWithStripTexture(
        strip, kCoinFrames, kCoinFrameSeconds, kCoinFrames, 1, 0, CommonFunction::random(1, 11));
    if (spin && !spin->getFrames().empty()) {
        setDisplayFrame(spin->getFrames().front());
        runAction(engine::RepeatForever::create(engine::Animate::create(spin)));
    }
    return true;
}
