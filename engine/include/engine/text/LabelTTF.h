#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextAlignment.h"

namespace engine {

// Text drawn with a system font through SDL2_ttf, rendered white into a texture of its own and
// tinted by the sprite's colour. Font names that are font files found through the search paths are
// used as they are; any other name (for example "Arial") is drawn with DejaVu Sans, and text that
// DejaVu lacks (Chinese, Japanese) with WenQuanYi Micro Hei. Characters no font has are skipped; a
// font that cannot be opened logs once. Anchor (0.5, 0.5).
class LabelTTF : public Sprite {
public:
    // A label of `text` (UTF-8, "\n" starts a line) in `fontName` at `fontSize` points.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    // Same, in a box of `dimensions` points (a zero width or height follows the text), lines wrapped
    // to its width and aligned inside it.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment alignment,
                            VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment alignment,
                        VerticalTextAlignment verticalAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    // Font size in points.
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    void setVerticalAlignment(VerticalTextAlignment alignment);

protected:
    LabelTTF() = default;

private:
    // Renders the text into a fresh texture and shows it.
    void updateTexture();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Center;
    VerticalTextAlignment verticalAlignment_ = VerticalTextAlignment::Top;
};

}  // namespace engine
