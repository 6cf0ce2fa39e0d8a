/*
 * Shows text in a bitmap font as child sprites, one for each glyph that has a picture. The setters
 * store their value and run layOut, which breaks the text into lines, measures them and places the
 * sprites. Sprites are kept in glyphs_ and reused from one layout to the next. Font metrics are in
 * picture pixels while width_ and node positions are in points, so the content scale factor
 * converts between them.
 */
#include "engine/text/LabelBMFont.h"

#include <algorithm>

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "text/BitmapFont.h"
#include "text/Utf8.h"

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, 0, TextAlignment::Left);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    auto* label = new LabelBMFont();
    if (!label->initWithString(text, fntFile, width, alignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

namespace {

std::shared_ptr<const BitmapFont> loadFont(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    // A name that cannot be found is passed on unchanged, so that BitmapFont::load does the
    // reporting.
    return BitmapFont::load(files->isFileExist(fntFile) ? files->fullPathForFilename(fntFile) : fntFile);
}

}  // namespace

std::string LabelBMFont::pagePictureOf(const std::string& fntFile) {
    const std::shared_ptr<const BitmapFont> font = loadFont(fntFile);
    return font ? font->getPagePath() : std::string();
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    if (!Node::init()) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // A missing font does not fail initialisation; the label stays empty with zero size.
    font_ = loadFont(fntFile);
    if (font_) {
        // The page's pixels are read when first drawn (ahead of that frame in a window), not while a
        // screen is built.
        texture_ = TextureCache::getInstance()->addImageReadOnDraw(font_->getPagePath());
        if (!texture_) {
            // Dropping the font as well lets layOut test font_ alone before it uses either.
            font_.reset();
        }
    }
    width_ = width;
    alignment_ = alignment;
    text_ = text;
    layOut();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        layOut();
    }
}

void LabelBMFont::setWidth(float width) {
    width_ = width;
    layOut();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    layOut();
}

// Width in font pixels; font_ must be set. Codes without a glyph are skipped and leave previous
// alone, the same rule layOut follows, so measured and placed widths agree.
float LabelBMFont::lineWidth(const std::vector<std::uint32_t>& line) const {
    float width = 0;
    std::uint32_t previous = 0;
    for (std::uint32_t code : line) {
        if (const BitmapFont::Glyph* glyph = font_->findGlyph(code)) {
            width += glyph->xAdvance + font_->kerning(previous, code);
            previous = code;
        }
    }
    return width;
}

std::vector<std::vector<std::uint32_t>> LabelBMFont::breakLines() const {
    // Starting with one line means empty text still takes up one line height.
    std::vector<std::vector<std::uint32_t>> lines(1);
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float widthInPixels = width_ * scale;
    for (std::uint32_t code : decodeUtf8(text_)) {
        if (code == '\n') {
            lines.emplace_back();
            continue;
        }
        std::vector<std::uint32_t>& line = lines.back();
        line.push_back(code);
        // A width of zero or less turns wrapping off. A space may hang past the edge; the break
        // waits for the next character that is too wide.
        if (widthInPixels <= 0 || lineWidth(line) <= widthInPixels || code == ' ') {
            continue;
        }
        // Too wide: carry the last word over to a new line (a single long word stays where it is).
        auto lastSpace = std::find(line.rbegin(), line.rend(), static_cast<std::uint32_t>(' '));
        if (lastSpace == line.rend()) {
            continue;
        }
        // base() of the reverse iterator points just after the space, so wordStart - 1 is the
        // space itself, which is dropped at the break.
        const auto wordStart = lastSpace.base();
        std::vector<std::uint32_t> carried(wordStart, line.end());
        line.erase(wordStart - 1, line.end());
        // This may reallocate lines and invalidate the reference line, so it comes after the last
        // use of it.
        lines.push_back(std::move(carried));
    }
    return lines;
}

void LabelBMFont::layOut() {
    // Hide all first: a shorter text uses fewer sprites, and the leftovers must not show.
    for (const RefPtr<Sprite>& glyph : glyphs_) {
        glyph->setVisible(false);
    }
    if (!font_) {
        setContentSize(Size());
        return;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    const std::vector<std::vector<std::uint32_t>> lines = breakLines();
    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines) {
        widths.push_back(lineWidth(line) / scale);
        widest = std::max(widest, widths.back());
    }
    // With width_ 200 and a widest line of 120, the box is 200, a centred line starts at 40 and a
    // right-aligned one at 80.
    const float boxWidth = std::max(widest, width_);
    const float lineHeight = font_->getLineHeight() / scale;
    const float height = lineHeight * static_cast<float>(lines.size());
    setContentSize(Size(boxWidth, height));

    std::size_t drawn = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        float x = 0;
        if (alignment_ == TextAlignment::Center) {
            x = (boxWidth - widths[row]) / 2;
        } else if (alignment_ == TextAlignment::Right) {
            x = boxWidth - widths[row];
        }
        // y grows upward, so rows count down from the full height: two lines of 20 have their tops
        // at 40 and 20.
        const float top = height - lineHeight * static_cast<float>(row);
        std::uint32_t previous = 0;
        for (std::uint32_t code : lines[row]) {
            const BitmapFont::Glyph* glyph = font_->findGlyph(code);
            if (!glyph) {
                continue;
            }
            x += font_->kerning(previous, code) / scale;
            previous = code;
            const Rect rect(glyph->rect.origin / scale, glyph->rect.size * (1 / scale));
            // A glyph with an empty rectangle, as a space may have, takes no sprite but still
            // advances x.
            if (rect.size.width > 0 && rect.size.height > 0) {
                if (drawn == glyphs_.size()) {
                    glyphs_.emplace_back(Sprite::createWithTexture(texture_, rect));
                    addChild(glyphs_.back(), 0, static_cast<int>(drawn));
                }
                Sprite* sprite = glyphs_[drawn++];
                // A reused sprite still shows the glyph of an earlier layout until its rectangle
                // is replaced.
                sprite->setTextureRect(rect);
                sprite->setVisible(true);
                // The position is the glyph's centre, with yOffset measured down from the line
                // top: top 40, offset 4 and height 10 give y = 31.
                sprite->setPosition(x + glyph->xOffset / scale + rect.size.width / 2,
                                    top - glyph->yOffset / scale - rect.size.height / 2);
            }
            x += glyph->xAdvance / scale;
        }
    }
}

}  // namespace engine
