/*
 * Renders a whole text with SDL_ttf into one texture, which the label then shows as an ordinary
 * sprite. Creation and the setters store their values and call updateTexture(), which picks a
 * font, drops characters it lacks, wraps the rest, and copies each rendered line into an RGBA
 * canvas. The work is done in pixels, after font size and box have been multiplied by the content
 * scale factor. Opened fonts are shared by all labels through a static cache, so a label only
 * borrows its font.
 */
#include "engine/text/LabelTTF.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "text/Utf8.h"

namespace engine {

namespace {

const char* const kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The size test comes first because the subtraction would wrap around for a text shorter than the
// suffix. The comparison is case-sensitive.
bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The opened fonts by file and pixel size, kept until the process ends. Main thread only.
struct OpenedFonts {
    // Fonts must be closed before TTF_Quit(), which shuts down the library they depend on.
    ~OpenedFonts() {
        for (const auto& entry : fonts) {
            TTF_CloseFont(entry.second);
        }
        if (TTF_WasInit()) {
            TTF_Quit();
        }
    }
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
};

// Returns a font owned by the cache, which callers must not close, or null. SDL_ttf is started on
// first use. A file that fails to open is remembered by path alone, so it is neither tried nor
// logged again at any other size.
TTF_Font* openFont(const std::string& path, int pixelSize) {
    static OpenedFonts openedFonts;
    std::map<std::pair<std::string, int>, TTF_Font*>& opened = openedFonts.fonts;
    static std::set<std::string> failed;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        // insert().second is true only the first time, which limits this message to one while
        // later calls still try to start the library.
        if (failed.insert("SDL_ttf").second) {
            log("text: SDL_ttf cannot start: %s", TTF_GetError());
        }
        return nullptr;
    }
    const auto key = std::make_pair(path, pixelSize);
    auto found = opened.find(key);
    if (found != opened.end()) {
        return found->second;
    }
    if (failed.count(path)) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        failed.insert(path);
        log("text: cannot open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    opened[key] = font;
    return font;
}

// A font file found through the search paths, or the stock font for any other name.
std::string fontFileFor(const std::string& fontName) {
    static std::set<std::string> reported;
    const bool isFile =
        endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf");
    if (isFile) {
        FileUtils* files = FileUtils::getInstance();
        if (files->isFileExist(fontName)) {
            return files->fullPathForFilename(fontName);
        }
        if (reported.insert(fontName).second) {
            log("text: font %s not found, drawing with DejaVu Sans", fontName.c_str());
        }
    }
    // Reached by plain font names and by font files that were not found. Any name containing
    // "bold", in any case, gets the bold stock font: "Arial-Bold" and a missing "TITLE_BOLD.ttf"
    // both do.
    std::string lower = fontName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("bold") != std::string::npos ? kSansBoldFont : kSansFont;
}

// Whether `fallback` has some character of `codes` that `font` lacks.
bool fallbackHelps(TTF_Font* font, TTF_Font* fallback, const std::vector<std::uint32_t>& codes) {
    return std::any_of(codes.begin(), codes.end(), [font, fallback](std::uint32_t code) {
        return !TTF_GlyphIsProvided32(font, code) && TTF_GlyphIsProvided32(fallback, code);
    });
}

// Measures the line as one string instead of adding up glyphs, so that the kerning SDL_ttf applies
// between neighbours is counted.
int textWidth(TTF_Font* font, const std::vector<std::uint32_t>& codes) {
    int width = 0;
    TTF_SizeUTF8(font, encodeUtf8(codes).c_str(), &width, nullptr);
    return width;
}

// Lines of the text, wrapped at spaces (or between characters when a line has none) to `maxWidth`
// pixels (0: no wrapping).
std::vector<std::vector<std::uint32_t>> breakLines(TTF_Font* font, const std::vector<std::uint32_t>& codes,
                                                   int maxWidth) {
    std::vector<std::vector<std::uint32_t>> lines(1);
    for (std::uint32_t code : codes) {
        if (code == '\n') {
            lines.emplace_back();
            continue;
        }
        std::vector<std::uint32_t>& line = lines.back();
        line.push_back(code);
        // A lone character stays even when it is wider than the box, since moving it on would
        // leave an empty line behind.
        if (maxWidth <= 0 || line.size() == 1 || textWidth(font, line) <= maxWidth) {
            continue;
        }
        auto lastSpace = std::find(line.rbegin(), line.rend(), static_cast<std::uint32_t>(' '));
        std::vector<std::uint32_t> carried;
        // With a space before the last word, that word moves down and the space is dropped.
        // Otherwise only the newest character moves: "ABCD" with room for three becomes "ABC" and
        // "D". A space that is itself the newest character has nothing after it to carry, so it
        // takes the second path too.
        if (lastSpace != line.rend() && lastSpace != line.rbegin()) {
            carried.assign(lastSpace.base(), line.end());
            line.erase(lastSpace.base() - 1, line.end());
        } else {
            carried.push_back(code);
            line.pop_back();
        }
        // This may reallocate `lines`, so `line` must not be used after it.
        lines.push_back(std::move(carried));
    }
    return lines;
}

// Copies a rendered line (any SDL surface) into the canvas at (left, top), pixels.
void blitLine(SDL_Surface* line, std::vector<std::uint8_t>& canvas, int canvasWidth, int canvasHeight,
              int left, int top) {
    // RGBA32 means the bytes R, G, B, A in memory order on any platform, which is the canvas
    // layout and lets pixels be copied four bytes at a time.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return;
    }
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Lines may start outside the canvas when the text is larger than its box; rows and
        // columns beyond the edges are skipped.
        const int row = top + y;
        if (row < 0 || row >= canvasHeight) {
            continue;
        }
        // Rows are found by pitch and not by width, because a surface may pad its rows.
        const auto* source =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const int column = left + x;
            if (column >= 0 && column < canvasWidth) {
                // In a canvas 10 pixels wide, row 2 and column 3 start at byte (2 * 10 + 3) * 4 =
                // 92.
                std::memcpy(&canvas[(static_cast<std::size_t>(row) * canvasWidth + column) * 4],
                            source + x * 4, 4);
            }
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Center);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment,
                           VerticalTextAlignment verticalAlignment) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, alignment, verticalAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment alignment,
                              VerticalTextAlignment verticalAlignment) {
    if (!Sprite::init()) {
        return false;
    }
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    alignment_ = alignment;
    verticalAlignment_ = verticalAlignment;
    updateTexture();
    return true;
}

// An unchanged text costs nothing here, whereas the setters below render again on every call, even
// with the same value.
void LabelTTF::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        updateTexture();
    }
}

void LabelTTF::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    fontSize_ = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    verticalAlignment_ = alignment;
    updateTexture();
}

// Rebuilds the texture from the stored fields. Each early return leaves the label without a
// texture but with the size of dimensions_.
void LabelTTF::updateTexture() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Rounds to whole pixels and never goes below 1: size 12.5 at scale 2 gives 25, and size 0.2
    // at scale 1 gives 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    std::vector<std::uint32_t> codes = decodeUtf8(text_);
    TTF_Font* font = openFont(fontFileFor(fontName_), pixelSize);
    if (font) {
        // The fallback replaces the font for the whole text, not per character, since each line is
        // rendered with a single font. One character that only the fallback has is enough to
        // switch.
        TTF_Font* cjk = openFont(kCjkFont, pixelSize);
        if (cjk && fallbackHelps(font, cjk, codes)) {
            font = cjk;
        }
    }
    // The old picture goes first, so no failure below can leave the previous text on show.
    setTexture(nullptr);
    setTextureRect(Rect(Point(), dimensions_));
    if (!font) {
        return;
    }
    // This must follow the choice of font. Newlines are kept whether or not the font has a glyph
    // for them, because breakLines() needs them.
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [font](std::uint32_t code) {
                                   return code != '\n' && !TTF_GlyphIsProvided32(font, code);
                               }),
                codes.end());

    const int boxWidth = static_cast<int>(std::lround(dimensions_.width * scale));
    const int boxHeight = static_cast<int>(std::lround(dimensions_.height * scale));
    const std::vector<std::vector<std::uint32_t>> lines = breakLines(font, codes, boxWidth);
    const int lineSkip = TTF_FontLineSkip(font);
    std::vector<int> widths;
    int widest = 0;
    for (const auto& line : lines) {
        widths.push_back(line.empty() ? 0 : textWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    const int textHeight = lineSkip * static_cast<int>(lines.size());
    // Each side is settled on its own: a box of 200 by 0 is 200 wide and as high as its lines.
    const int canvasWidth = boxWidth > 0 ? boxWidth : widest;
    const int canvasHeight = boxHeight > 0 ? boxHeight : textHeight;
    // An empty text ends here when the box has no width: it still has one line, but the widest
    // line is 0.
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        return;
    }
    // White text on clear pixels: the sprite's colour tints it.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(canvasWidth) * canvasHeight * 4, 0);
    for (std::size_t i = 0; i < canvas.size(); i += 4) {
        canvas[i] = canvas[i + 1] = canvas[i + 2] = 255;
    }
    int top = 0;
    // For 60 pixels of text, a canvas of 100 gives top 20 when centred, and a canvas of 40 gives
    // -10, where blitLine() cuts off both ends.
    if (verticalAlignment_ == VerticalTextAlignment::Center) {
        top = (canvasHeight - textHeight) / 2;
    } else if (verticalAlignment_ == VerticalTextAlignment::Bottom) {
        top = canvasHeight - textHeight;
    }
    for (std::size_t row = 0; row < lines.size(); ++row, top += lineSkip) {
        // SDL_ttf reports an error for text of zero width, so blank lines are not rendered; the
        // loop header still moves `top` past them.
        if (lines[row].empty()) {
            continue;
        }
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(font, encodeUtf8(lines[row]).c_str(), {255, 255, 255, 255});
        if (!rendered) {
            continue;
        }
        int left = 0;
        if (alignment_ == TextAlignment::Center) {
            left = (canvasWidth - widths[row]) / 2;
        } else if (alignment_ == TextAlignment::Right) {
            left = canvasWidth - widths[row];
        }
        blitLine(rendered, canvas, canvasWidth, canvasHeight, left, top);
        SDL_FreeSurface(rendered);
    }
    Texture2D* texture = Texture2D::createWithImage(Image(canvasWidth, canvasHeight, std::move(canvas)),
                                                    "text \"" + text_ + "\"");
    // Only a finished texture replaces the size set from dimensions_ above.
    if (texture) {
        setTexture(texture);
        setTextureRect(Rect(Point(), texture->getContentSize()));
    }
}

}  // namespace engine
