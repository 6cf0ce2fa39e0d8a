#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/text/TextAlignment.h"
#include "engine/ui/Widget.h"

namespace engine {

class LabelBMFont;

// A widget showing text in a bitmap font (".fnt"); its content size is the text's.
class LabelBMFontWidget : public Widget {
public:
    // A new autoreleased label with no font and no text; null when init fails.
    static LabelBMFontWidget* create();
    bool init() override;

    // Draws the text with the font `fntFile` (a name found through the search paths). A font that
    // cannot be loaded draws nothing (one log line from the font loader).
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // Replaces the text (UTF-8).
    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    // Where the lines of a text of several lines sit across its width (left by default).
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }
    // The label that draws the text; null until a font is set.
    LabelBMFont* getLabel() const { return label_; }

protected:
    LabelBMFontWidget();
    ~LabelBMFontWidget() override;

private:
    void fitToLabel();

    std::string fntFile_;
    std::string text_;
    TextAlignment alignment_ = TextAlignment::Left;
    RefPtr<LabelBMFont> label_;
};

}  // namespace engine
