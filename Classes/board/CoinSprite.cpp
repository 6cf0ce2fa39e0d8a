/*
 * Builds a coin picture that loops through the frames of one strip image and carries an amount for
 * whoever launched it. The factory runs the set-up, which loads the strip, cuts it and starts the
 * endless spin. Missing artwork is not a failure: the coin then simply has no picture.
 */
#include "board/CoinSprite.h"

#include <vector>

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextureCache.h"

namespace {

constexpr int kCoinFrames = 12;
constexpr float kCoinFrameSeconds = 0.033f;

}  // namespace

CoinSprite* CoinSprite::create() {
    auto* coin = new CoinSprite();
    if (!coin->init()) {
        // The new object holds one reference of its own, so release() frees it here; on success
        // autorelease() hands that reference over.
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
    const int startFrame = CommonFunction::random(1, 11);
    engine::Animation* cutStrip = SpriteHelper::animationWithStripTexture(
        strip, kCoinFrames, kCoinFrameSeconds, kCoinFrames, 1, 0, startFrame);
    // The wrap-around below divides by the frame count and front() needs a frame, so an empty cut
    // must stop here.
    if (!cutStrip || cutStrip->getFrames().empty()) {
        return true;
    }
    // Coins handed out together would otherwise turn in step: each loop begins at its own frame.
    const std::vector<engine::RefPtr<engine::SpriteFrame>>& cut = cutStrip->getFrames();
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(cut.size());
    for (std::size_t k = 0; k < cut.size(); ++k) {
        // With startFrame 3 and 12 frames the order is 3, 4 … 11, 0, 1, 2.
        frames.push_back(cut[(static_cast<std::size_t>(startFrame) + k) % cut.size()].get());
    }
    engine::Animation* spin = engine::Animation::createWithSpriteFrames(frames, kCoinFrameSeconds);
    setDisplayFrame(frames.front());
    runAction(engine::RepeatForever::create(engine::Animate::create(spin)));
    return true;
}
