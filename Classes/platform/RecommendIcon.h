#pragma once

#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "engine/scene/Layer.h"
#include "platform/RecommendManageDelegate.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

// The promoted app's icon in the top-left corner of the main menu; a tap opens the app through the
// host. It shows only once an icon image is on disk and loaded, then keeps itself fresh: every refresh
// moves it under its target again, and every entry asks for an app 0.1 s later, so the pick (seeded by
// the second) changes at most once a second. Touches are watched, never claimed. Main thread only.
class RecommendIcon : public engine::Layer, public RecommendManageDelegate {
public:
    // Z-order of the icon layer under its target, and of the sprite in the layer.
    static constexpr int kLayerZOrder = 100;
    static constexpr int kSpriteZOrder = 200;

    // The one icon (created on first use; it becomes the cross-promotion manager's delegate).
    static RecommendIcon* shared();
    // Tests only: detaches and drops the shared icon so that the next test starts afresh.
    static void destroyShared();

    // The record of the app the icon shows; none before the first icon.
    virtual engine::Dictionary* getCurrentAppInfo() const { return currentRecord_.get(); }
    virtual void setCurrentAppInfo(engine::Dictionary* record) { currentRecord_ = record; }
    void nextRecommendSuccess(RecommandImageType type, engine::Dictionary* record) override;
    void jsonDownloadSuccess() override;
    // The node the icon is shown on; none when it has no place to go.
    virtual engine::Node* getTarget() const { return target_.get(); }
    virtual void setTarget(engine::Node* target) { target_ = target; }

    // Shows the icon on `node` (or hides it with `show` false) and asks for an app.
    void setDisplay(bool show, engine::Node* node);
    // The way into a game: clears `node`'s children, forgets the target and takes the icon away.
    void removeDisplay(engine::Node* node);

    // The icon sprite; none until an icon has loaded.
    engine::Sprite* getIconSprite() const { return iconSprite_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    RecommendIcon();
    ~RecommendIcon() override;
    // The icon texture has loaded: show it and move the layer under the target.
    void refreshViewCallback(engine::Texture2D* texture);

    engine::RefPtr<engine::Sprite> iconSprite_;
    engine::RefPtr<engine::Node> target_;
    engine::RefPtr<engine::Dictionary> currentRecord_;
};
