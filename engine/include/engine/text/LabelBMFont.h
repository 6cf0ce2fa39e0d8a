#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class BitmapFont;

// Text drawn from a bitmap font (AngelCode BMFont text ".fnt", see docs/formats.md): one child
// sprite per drawn character, tagged with its index among the drawn characters. The label's colour
// and opacity reach every character. Glyph sizes are the font's pixels over the content scale
// factor. Characters the font lacks are skipped. Anchor (0.5, 0.5).
class LabelBMFont : public Node {
public:
    // A label of `text` (UTF-8) in `fntFile` (a name found through the search paths). A missing or
    // malformed font gives a label that draws nothing (one log line per file).
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    // Same, wrapping lines at spaces to fit `width` points (0: no wrapping) and aligning them.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               TextAlignment alignment);
    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextAlignment alignment);
    // The full path of the picture that `fntFile`'s glyphs are drawn from, read from the font (which
    // stays loaded for the labels that follow); empty for a missing or malformed font. For a screen that
    // asks for the picture ahead of its first label in that font.
    static std::string pagePictureOf(const std::string& fntFile);

    // Replaces the text and lays it out again.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Wrapping width in points (0: none).
    void setWidth(float width);
    void setAlignment(TextAlignment alignment);
    // Whether the font loaded.
    bool hasFont() const { return font_ != nullptr; }

protected:
    LabelBMFont() = default;

private:
    void layOut();
    // Splits the text into lines, wrapping at spaces when a width is set.
    std::vector<std::vector<std::uint32_t>> breakLines() const;
    float lineWidth(const std::vector<std::uint32_t>& line) const;

    std::string text_;
    std::shared_ptr<const BitmapFont> font_;
    RefPtr<Texture2D> texture_;
    float width_ = 0;
    TextAlignment alignment_ = TextAlignment::Center;
    std::vector<RefPtr<Sprite>> glyphs_;
};

}  // namespace engine
