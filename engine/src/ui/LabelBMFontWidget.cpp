/*
 * Wraps a LabelBMFont as a widget of the same size. The inner label is made only by setFntFile();
 * text and alignment set earlier are stored and used then, so the setters may come in any order.
 */
#include "engine/ui/LabelBMFontWidget.h"

#include "engine/text/LabelBMFont.h"

namespace engine {

LabelBMFontWidget* LabelBMFontWidget::create() {
    auto* label = new LabelBMFontWidget();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelBMFontWidget::LabelBMFontWidget() = default;
LabelBMFontWidget::~LabelBMFontWidget() = default;

bool LabelBMFontWidget::init() {
    return Widget::init();
}

// Replaces the whole inner label, since its font is chosen at creation. The width 0 turns wrapping
// off.
void LabelBMFontWidget::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    if (label_) {
        Node::removeChild(label_, true);
    }
    label_ = LabelBMFont::create(text_, fntFile, 0, alignment_);
    Node::addChild(label_, 0, kInvalidTag);
    fitToLabel();
}

void LabelBMFontWidget::setText(const std::string& text) {
    text_ = text;
    if (label_) {
        label_->setString(text);
        fitToLabel();
    }
}

void LabelBMFontWidget::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    if (label_) {
        label_->setAlignment(alignment);
        fitToLabel();
    }
}

// Call this after each change that can resize the text, and only while label_ is set.
void LabelBMFontWidget::fitToLabel() {
    const Size size = label_->getContentSize();
    setContentSize(size);
    label_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine
