/*
 * Shows a single picture as a widget that takes the picture's size and keeps it centred.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace engine {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    picture_ = Sprite::create();
    Node::addChild(picture_, -1, kInvalidTag);
    return true;
}

void ImageView::loadTexture(const std::string& name, ImageSource source) {
    Sprite* loaded = createPicture(name, source);
    Node::removeChild(picture_, true);
    // An empty sprite stands in when loading fails, so picture_ is never null after init() and the
    // calls below need no test.
    picture_ = loaded ? loaded : Sprite::create();
    Node::addChild(picture_, -1, kInvalidTag);
    const Size size = picture_->getContentSize();
    setContentSize(size);
    picture_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine
