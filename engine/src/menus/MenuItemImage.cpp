/*
 * Builds menu items from image files or sprite frame names, with each factory ending in
 * createWithSprites. Empty names mean no picture, and a missing normal picture becomes an empty
 * sprite because initWithNormalSprite rejects null. The frame setters wrap a frame in a new sprite
 * and pass it to the inherited image setters.
 */
#include "engine/menus/MenuItemImage.h"

#include <utility>

#include "engine/scene/Sprite.h"

namespace engine {

namespace {

Sprite* spriteFromFile(const std::string& file) {
    // An empty name skips loading and gives null, which the selected and disabled slots accept as
    // having no picture.
    return file.empty() ? nullptr : Sprite::create(file);
}

Sprite* spriteFromFrame(const std::string& name) {
    return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
}

}  // namespace

MenuItemImage* MenuItemImage::createWithSprites(Node* normal, Node* selected, Node* disabled,
                                                Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    // Without a disabled picture, a disabled item shows its normal one.
    return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    // A missing normal picture still gives an item (of size zero), so callers never get null.
    Node* normal = spriteFromFile(normalImage);
    return createWithSprites(normal ? normal : Sprite::create(), spriteFromFile(selectedImage),
                             spriteFromFile(disabledImage), std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         Callback callback) {
    Node* normal = spriteFromFrame(normalFrame);
    // Same fallback as in create: with a null normal node the init would fail and the caller would
    // get null.
    return createWithSprites(normal ? normal : Sprite::create(), spriteFromFrame(selectedFrame), nullptr,
                             std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame keeps the current picture. A new one also resizes the item, through
    // setNormalImage.
    if (frame) {
        setNormalImage(Sprite::createWithSpriteFrame(frame));
    }
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    // Null is ignored here too; setSelectedImage(nullptr) is the call that removes the picture.
    if (frame) {
        setSelectedImage(Sprite::createWithSpriteFrame(frame));
    }
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (frame) {
        setDisabledImage(Sprite::createWithSpriteFrame(frame));
    }
}

}  // namespace engine
