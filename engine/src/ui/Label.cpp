/*
 * Wraps a LabelTTF as a widget. The setters store the new value and call rebuild(), which passes
 * on only real differences, then takes over the text's size and centres it.
 */
#include "engine/ui/Label.h"

#include "engine/text/LabelTTF.h"

namespace engine {

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label::Label() = default;
Label::~Label() = default;

bool Label::init() {
    if (!Widget::init()) {
        return false;
    }
    // The text label is made from the current fields, so the first rebuild() finds nothing to
    // render and only sets size and position.
    label_ = LabelTTF::create(text_, fontName_, fontSize_);
    Node::addChild(label_, 0, kInvalidTag);
    rebuild();
    return true;
}

void Label::setText(const std::string& text) {
    text_ = text;
    rebuild();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    rebuild();
}

void Label::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    rebuild();
}

// Needs label_, which init() creates, so no setter may run before it.
void Label::rebuild() {
    // Each change renders the text again: make only the ones needed.
    if (label_->getFontName() != fontName_) {
        label_->setFontName(fontName_);
    }
    if (label_->getFontSize() != fontSize_) {
        label_->setFontSize(fontSize_);
    }
    if (label_->getString() != text_) {
        label_->setString(text_);
    }
    const Size size = label_->getContentSize();
    setContentSize(size);
    label_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine
