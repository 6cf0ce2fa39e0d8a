#include "platform/RecommendIcon.h"

#include "Common/CommonFunction.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendManage.h"

namespace {

// Scheduling and cancelling must use the same key, or onExit() would leave the timer pending.
const char* const kUpdateKey = "update";
// Seconds after each entry before the icon asks for an app again.
constexpr float kRepickDelay = 0.1f;

RecommendIcon* sharedIconLayer = nullptr;

}  // namespace

RecommendIcon* RecommendIcon::shared() {
    if (!sharedIconLayer) {
        sharedIconLayer = new RecommendIcon();
        sharedIconLayer->init();
    }
    return sharedIconLayer;
}

void RecommendIcon::destroyShared() {
    if (!sharedIconLayer) {
        return;
    }
    RecommendIcon* icon = sharedIconLayer;
    // Cleared first, so that a later shared() builds a new icon instead of returning the one being
    // torn down.
    sharedIconLayer = nullptr;
    // The target holds the layer as a child and the layer holds the target: break the loop.
    icon->target_.reset();
    icon->removeFromParentAndCleanup(true);
    // Checked so that a delegate set by someone else stays registered.
    if (RecommendManage::sharedIcon()->getDelegate() == icon) {
        RecommendManage::sharedIcon()->setDelegate(nullptr);
    }
    // Gives up the reference from `new`. A pending texture callback may still hold the layer, so
    // destruction can come later; that is why the delegate is cleared above and not left to the
    // destructor.
    icon->release();
}

RecommendIcon::RecommendIcon() {
    setTouchEnabled(true);
    RecommendManage::sharedIcon()->setDelegate(this);
    // Hidden because there is no picture yet; refreshViewCallback() makes it visible.
    setVisible(false);
}

RecommendIcon::~RecommendIcon() {
    if (RecommendManage::sharedIcon()->getDelegate() == this) {
        RecommendManage::sharedIcon()->setDelegate(nullptr);
    }
}

void RecommendIcon::nextRecommendSuccess(RecommandImageType type, engine::Dictionary* record) {
    if (type != RecommandImageIcon || !record) {
        return;
    }
    setCurrentAppInfo(record);
    const std::string iconFile = record->valueForKey("iconFileName")->getString();
    if (!engine::FileUtils::getInstance()->isFileExist(iconFile)) {
        return;
    }
    // Captured by the callbacks below, so the layer outlives a load that finishes after its owner
    // has let go.
    engine::RefPtr<RecommendIcon> self(this);
    if (RecommendManage::sharedIcon()->hasSeededClock()) {
        // A seeded run must repeat exactly, so the icon loads on the run's own frames rather than on the
        // loader thread's time: decoded now, shown at the next frame as a loaded texture would be.
        engine::RefPtr<engine::Texture2D> texture = engine::TextureCache::getInstance()->addImage(iconFile);
        if (texture) {
            engine::Director::getInstance()->getMainThreadQueue()->post(
                [self, texture] { self->refreshViewCallback(texture.get()); });
        }
        return;
    }
    engine::TextureCache::getInstance()->addImageAsync(
        iconFile, [self](engine::Texture2D* texture) { self->refreshViewCallback(texture); });
}

void RecommendIcon::refreshViewCallback(engine::Texture2D* texture) {
    // A failed load keeps the picture shown so far.
    if (!texture) {
        return;
    }
    // A sprite still attached is reused with the new texture; otherwise a new one is made and
    // added.
    if (iconSprite_ && iconSprite_->getParent()) {
        iconSprite_->setTexture(texture);
        // Another app's icon may have another size: show the whole of it.
        const engine::Size size = texture->getContentSize();
        iconSprite_->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    } else {
        iconSprite_ = engine::Sprite::createWithTexture(texture);
        addChild(iconSprite_.get(), kSpriteZOrder, 0);
    }
    const engine::Size size = iconSprite_->getContentSize();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    iconSprite_->setScale(1.0f);
    // The position is the sprite's middle, so half its size keeps it inside the corner: an 80 x 80
    // icon in a window 960 high sits at (40, 920).
    iconSprite_->setPosition(size.width * 0.5f, window.height - size.height * 0.5f);
    if (target_) {
        // Keep the layer alive while it changes parents.
        engine::RefPtr<RecommendIcon> self(this);
        // A node can have only one parent, so it must leave the old one before addChild(). Passing
        // false keeps its actions and timers, since this is a move and not an end.
        removeFromParentAndCleanup(false);
        target_->addChild(this, kLayerZOrder, 0);
    }
    setVisible(true);
}

void RecommendIcon::jsonDownloadSuccess() {
    RecommendManage::sharedIcon()->nextRecommend(RecommandImageIcon, currentRecord_.get());
}

// Without a network nothing changes. An attached layer is detached when `show` is false, left
// alone when `node` is already its parent, and otherwise asks for an app. A detached layer only
// asks when `show` is true; it joins the target later, once the texture is there.
void RecommendIcon::setDisplay(bool show, engine::Node* node) {
    if (!CommonFunction::checkNetworking()) {
        return;
    }
    if (getParent()) {
        if (!show) {
            removeFromParentAndCleanup(false);
            return;
        }
        // A null node keeps the earlier target, and the request below still goes out.
        if (node) {
            setTarget(node);
        }
        if (node == getParent()) {
            return;
        }
    } else {
        if (!show) {
            return;
        }
        if (node) {
            setTarget(node);
        }
    }
    RecommendManage::sharedIcon()->nextRecommend(RecommandImageIcon, currentRecord_.get());
}

void RecommendIcon::removeDisplay(engine::Node* node) {
    engine::RefPtr<RecommendIcon> self(this);
    if (node) {
        // Removes all of the node's children, not just this icon.
        node->removeAllChildrenWithCleanup(true);
    }
    // With no target, a texture that arrives late cannot attach the layer to the node again.
    setTarget(nullptr);
    removeFromParentAndCleanup(true);
}

void RecommendIcon::onEnter() {
    engine::Layer::onEnter();
    // Leaves the timer scheduled next as the only one, however often the layer is entered.
    unscheduleAllSelectors();
    scheduleOnce([this](float dt) { update(dt); }, kUpdateKey, kRepickDelay);
}

void RecommendIcon::onExit() {
    unschedule(kUpdateKey);
    engine::Layer::onExit();
}

void RecommendIcon::update(float) {
    RecommendManage::sharedIcon()->nextRecommend(RecommandImageIcon, currentRecord_.get());
}

void RecommendIcon::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

bool RecommendIcon::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // A hidden icon (no picture decoded yet, or hidden with its screen) is not there for the player.
    if (!iconSprite_ || !currentRecord_ || !isVisible()) {
        return false;
    }
    const engine::Point at = touch->getLocation();
    const engine::Point centre = iconSprite_->getPosition();
    const engine::Size size = iconSprite_->getContentSize();
    const float halfWidth = size.width * iconSprite_->getScaleX() * 0.5f;
    const float halfHeight = size.height * iconSprite_->getScaleY() * 0.5f;
    if (at.x >= centre.x - halfWidth && at.x <= centre.x + halfWidth && at.y >= centre.y - halfHeight &&
        at.y <= centre.y + halfHeight) {
        BriagePlatform::openURL(currentRecord_->valueForKey("aid")->getString());
    }
    // Never claimed: the touch also reaches whatever lies below the icon.
    return false;
}
