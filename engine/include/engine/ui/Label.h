#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class LabelTTF;

// A widget showing text in a system (TrueType) font; its content size is the text's.
class Label : public Widget {
public:
    // A new autoreleased label with no text in the default font at 14 points; null when init fails.
    static Label* create();
    bool init() override;

    // Replaces the text (UTF-8).
    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    // Font size in points.
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Font file name (empty: the engine's default font).
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }

protected:
    Label();
    ~Label() override;

private:
    void rebuild();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 14;
    RefPtr<LabelTTF> label_;
};

}  // namespace engine
