/*
 * Keeps recent frame timings in a ring and draws them as text and a bar graph. addSample() fills
 * the ring, and the figures and the graph are worked out from it each time they are asked for, by
 * counting from next_. draw() turns panel, glyph pixels, bars and budget line into coloured
 * rectangles in one batch, whose order decides what covers what, and hands them to the renderer in
 * a single call.
 */
#include "FrameTimeOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/render/Renderer.h"

namespace {

// A 3 × 5 pixel font for the few characters the overlay writes: each row is three bits, left first.
const std::map<char, std::array<std::uint8_t, 5>>& glyphs() {
    static const std::map<char, std::array<std::uint8_t, 5>> font = {
        {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
        {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
        {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'A', {2, 5, 7, 5, 5}},
        {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
        {'G', {7, 4, 5, 5, 7}}, {'I', {7, 2, 2, 2, 7}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}},
        {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}, {'R', {6, 5, 6, 5, 5}}, {'S', {7, 4, 7, 1, 7}},
        {'W', {5, 5, 7, 7, 5}},
    };
    return font;
}

const engine::Color4B kPanel{0, 0, 0, 170};
const engine::Color4B kText{255, 255, 255, 255};
const engine::Color4B kFrameBar{150, 150, 150, 255};
const engine::Color4B kLogicBar{90, 220, 90, 255};
const engine::Color4B kDrawBar{90, 150, 255, 255};
const engine::Color4B kBudgetLine{255, 200, 60, 255};
// The graph's height stands for two frames at 60 a second; the line marks one.
constexpr double kGraphMs = 1000.0 / 30;
constexpr double kBudgetMs = 1000.0 / 60;

// Collects plain-colour rectangles and draws them in one call.
class RectangleBatch {
public:
    void add(float x, float y, float width, float height, const engine::Color4B& color) {
        // Empty and negative sizes are dropped here, so callers may pass a bar that came out with
        // no height.
        if (width <= 0 || height <= 0) {
            return;
        }
        // Indices count from the vertices already in the batch; the two triangles share the
        // diagonal from the first corner to the third.
        const int first = static_cast<int>(vertices_.size());
        vertices_.push_back({x, y, 0, 0, color});
        vertices_.push_back({x + width, y, 0, 0, color});
        vertices_.push_back({x + width, y + height, 0, 0, color});
        vertices_.push_back({x, y + height, 0, 0, color});
        indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    void text(float x, float y, float pixel, const std::string& line, const engine::Color4B& color) {
        for (char c : line) {
            const auto glyph = glyphs().find(c);
            if (glyph != glyphs().end()) {
                for (int row = 0; row < 5; ++row) {
                    for (int column = 0; column < 3; ++column) {
                        // Bit 4 is the left column, so a row of 6 (binary 110) lights the left and
                        // middle pixels.
                        if (glyph->second[row] & (4 >> column)) {
                            add(x + column * pixel, y + row * pixel, pixel, pixel, color);
                        }
                    }
                }
            }
            // Three columns and one of space. A character without a glyph, such as the blank
            // between words, still advances and so leaves a gap.
            x += 4 * pixel;
        }
    }
    void draw(engine::Renderer& renderer) const {
        renderer.drawTriangles(nullptr, vertices_, indices_, engine::BlendMode::Normal);
    }

private:
    std::vector<engine::Vertex> vertices_;
    std::vector<int> indices_;
};

std::string format(const char* pattern, double a, double b = 0) {
    char text[64];
    // A pattern with one conversion ignores b; longer text is cut to 63 characters.
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

}  // namespace

void FrameTimeOverlay::addSample(const Sample& sample) {
    if (samples_.size() < kHistory) {
        samples_.push_back(sample);
    } else {
        samples_[next_] = sample;
    }
    // While the ring fills, next_ equals the size; after the 180th sample it wraps to 0, and from
    // then on it points at the oldest sample, the next to be overwritten.
    next_ = (next_ + 1) % kHistory;
}

FrameTimeOverlay::Sample FrameTimeOverlay::getLatest() const {
    if (samples_.empty()) {
        return Sample();
    }
    // Adding kHistory before subtracting keeps the unsigned index from wrapping below zero when
    // next_ is 0.
    return samples_[(next_ + kHistory - 1) % kHistory];
}

double FrameTimeOverlay::getFramesPerSecond() const {
    double totalMs = 0;
    int frames = 0;
    // Walks back from the newest sample, including the one that reaches 1000 ms. Dividing by the
    // time really summed keeps the rate right: 63 frames of 16 ms make 1008 ms, which gives 62.5.
    // With fewer samples than a second holds, the same division applies.
    for (std::size_t i = 0; i < samples_.size() && totalMs < 1000; ++i) {
        totalMs += samples_[(next_ + kHistory - 1 - i) % kHistory].frameMs;
        ++frames;
    }
    return totalMs > 0 ? frames * 1000.0 / totalMs : 0;
}

std::vector<std::string> FrameTimeOverlay::getTextLines() const {
    const Sample latest = getLatest();
    return {format("FPS %.1f", getFramesPerSecond()), format("FRAME %.2f MS", latest.frameMs),
            format("LOGIC %.2f DRAW %.2f", latest.logicMs, latest.drawMs)};
}

void FrameTimeOverlay::draw(engine::Renderer& renderer, float outputHeight) const {
    if (!visible_) {
        return;
    }
    // Whole-number scale, at least 1, so the small font stays on the pixel grid: a height of 1080
    // gives 2, and the panel is then 368 by 132.
    const float pixel = std::max(1.0f, std::floor(outputHeight / 480));
    const float margin = 2 * pixel;
    const float lineHeight = 7 * pixel;
    const float graphHeight = 40 * pixel;
    const std::vector<std::string> lines = getTextLines();
    const float graphTop = margin + lines.size() * lineHeight + pixel;
    const float width = kHistory * pixel + 2 * margin;

    RectangleBatch batch;
    batch.add(0, 0, width, graphTop + graphHeight + margin, kPanel);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        batch.text(margin, margin + i * lineHeight, pixel, lines[i], kText);
    }
    // Oldest frame on the left; each bar is the whole frame, with its logic and drawing stacked in.
    const float bottom = graphTop + graphHeight;
    const auto height = [&](double ms) {
        // Clamped at the graph's top: 16.67 ms fills half the height, and anything from 33.3 ms up
        // fills it all.
        return static_cast<float>(std::min(ms, kGraphMs) / kGraphMs) * graphHeight;
    };
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // Starts at the oldest sample whether or not the ring is full: with 3 samples next_ is 3
        // and i = 0 gives slot 0; when full it gives slot next_.
        const Sample& sample = samples_[(next_ + kHistory - samples_.size() + i) % kHistory];
        const float x = margin + i * pixel;
        const float frame = height(sample.frameMs);
        const float logic = height(sample.logicMs);
        // Limits drawing to what logic leaves of the frame bar, so the stack does not rise above
        // it. If logic is the taller, this is negative and add() skips it.
        const float draw = std::min(height(sample.drawMs), frame - logic);
        batch.add(x, bottom - frame, pixel, frame, kFrameBar);
        batch.add(x, bottom - logic, pixel, logic, kLogicBar);
        batch.add(x, bottom - logic - draw, pixel, draw, kDrawBar);
    }
    // Added last so that the line lies over the bars.
    batch.add(margin, bottom - height(kBudgetMs), kHistory * pixel, std::max(1.0f, pixel / 2), kBudgetLine);
    batch.draw(renderer);
}
