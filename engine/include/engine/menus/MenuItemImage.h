#pragma once

#include <string>

#include "engine/menus/MenuItemSprite.h"

namespace engine {

class SpriteFrame;

// A MenuItemSprite whose pictures are sprites made from image files or from cached sprite frames.
// A picture that cannot be found draws nothing (one log line naming it); an empty name means none.
class MenuItemImage : public MenuItemSprite {
public:
    // Pictures from image files (through the texture cache).
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);
    // Pictures from sprite frames in the frame cache.
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame,
                                                     const std::string& selectedFrame, Callback callback);

    // Replace a picture with a sprite of `frame` (null is ignored).
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;

private:
    static MenuItemImage* createWithSprites(Node* normal, Node* selected, Node* disabled, Callback callback);
};

}  // namespace engine
