#pragma once

#include "engine/base/RefPtr.h"
#include "engine/menus/MenuItem.h"

namespace engine {

// A menu item shown by a normal picture, and by a selected one while a finger is on it and a disabled
// one while disabled (each falling back to the normal picture when not given). The pictures (any
// nodes, usually sprites) become children placed at the item's bottom-left corner; the item takes the
// normal picture's size.
class MenuItemSprite : public MenuItem {
public:
    // Null when `normal` is null.
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Replaces a picture (null removes a selected or disabled one; a null normal one is ignored).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    // Swaps `slot` for `image`, keeping the picture a child of the item.
    void replaceImage(RefPtr<Node>& slot, Node* image);
    // Shows the one picture that matches the item's state.
    void updateImagesVisibility();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

}  // namespace engine
