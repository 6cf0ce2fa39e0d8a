/*
 * Shows one of up to three pictures for the normal, pressed and disabled states, with an optional
 * title on top. The load methods fill the slots through setPicture(), and both that and changes of
 * state end in onStateChanged(), which shows the picture chosen by getShownPicture() and hides the
 * rest. The normal picture sets the button's size and stands in, tinted, for a state without its
 * own picture. The title is a LabelTTF that exists only while there is title text.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

namespace engine {

namespace {
// Tints for the states that have no picture of their own.
constexpr Color3B kPressedTint{190, 190, 190};
constexpr Color3B kDisabledTint{128, 128, 128};
constexpr Color3B kNoTint{255, 255, 255};
// Pictures are added at z -1, so the title lies above them.
constexpr int kTitleZ = 1;
}  // namespace

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button::Button() = default;
Button::~Button() = default;

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          ImageSource source) {
    // The normal picture goes first because it sets the content size on which setPicture() centres
    // the others.
    loadTextureNormal(normal, source);
    loadTexturePressed(pressed, source);
    loadTextureDisabled(disabled, source);
}

// The size comes from this picture alone and is empty without one. setPicture() placed the new
// sprite by the old size, so every picture and the title are centred again once the new size is
// set.
void Button::loadTextureNormal(const std::string& name, ImageSource source) {
    setPicture(normal_, name, source);
    const Size size = normal_ ? normal_->getContentSize() : Size();
    setContentSize(size);
    for (Sprite* picture : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (picture) {
            picture->setPosition(size.width / 2, size.height / 2);
        }
    }
    if (title_) {
        title_->setPosition(size.width / 2, size.height / 2);
    }
}

void Button::loadTexturePressed(const std::string& name, ImageSource source) {
    setPicture(pressed_, name, source);
}

void Button::loadTextureDisabled(const std::string& name, ImageSource source) {
    setPicture(disabled_, name, source);
}

// `slot` is one of the three picture fields and is changed in place. It stays empty when no
// picture could be made, and the state then falls back to the normal one.
void Button::setPicture(RefPtr<Sprite>& slot, const std::string& name, ImageSource source) {
    if (slot) {
        Node::removeChild(slot, true);
    }
    slot = createPicture(name, source);
    if (slot) {
        Node::addChild(slot, -1, kInvalidTag);
        slot->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    }
    onStateChanged();
}

// Disabled wins over highlighted, so a button disabled during a press does not show its pressed
// picture. The result is null when the normal picture is missing too.
Sprite* Button::getShownPicture() const {
    if (!isEnabled() && disabled_) {
        return disabled_;
    }
    if (isEnabled() && isHighlighted() && pressed_) {
        return pressed_;
    }
    return normal_;
}

void Button::onStateChanged() {
    Sprite* shown = getShownPicture();
    for (Sprite* picture : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (picture) {
            picture->setVisible(picture == shown);
        }
    }
    // The second test covers the case where both are null. The tint is set on every change, so
    // returning to the normal state clears it.
    if (shown == normal_.get() && normal_) {
        const bool pressedLook = isEnabled() && isHighlighted();
        normal_->setColor(!isEnabled() ? kDisabledTint : pressedLook ? kPressedTint : kNoTint);
    }
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    rebuildTitle();
}

void Button::setTitleFontName(const std::string& fontName) {
    titleFontName_ = fontName;
    rebuildTitle();
}

// LabelTTF renders white text, so a colour is a mere tint and needs no new rendering. It is also
// kept for a title made later.
void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) {
        title_->setColor(color);
    }
}

// Makes, updates or removes the title so that title_ is set exactly when the text is not empty.
void Button::rebuildTitle() {
    if (titleText_.empty()) {
        if (title_) {
            Node::removeChild(title_, true);
            title_.reset();
        }
        return;
    }
    if (!title_) {
        title_ = LabelTTF::create(titleText_, titleFontName_, titleFontSize_);
        Node::addChild(title_, kTitleZ, kInvalidTag);
    } else {
        // Each change renders the title again: make only the ones needed.
        if (title_->getFontName() != titleFontName_) {
            title_->setFontName(titleFontName_);
        }
        if (title_->getFontSize() != titleFontSize_) {
            title_->setFontSize(titleFontSize_);
        }
        if (title_->getString() != titleText_) {
            title_->setString(titleText_);
        }
    }
    // Both paths need this: a new title has neither colour nor place yet, and an updated one may
    // have been placed for another button size.
    title_->setColor(titleColor_);
    title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

}  // namespace engine
