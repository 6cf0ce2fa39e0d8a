/*
 * Records the draw calls of a frame, compares them with those of the frame before, and redraws on
 * the wrapped screen renderer the pixel areas where the two differ. Between beginFrame() and
 * finishFrame() each call is copied into current_ with its clip, bounds and texture version;
 * finishFrame() turns the differences from last_ into boxes, replays the calls that touch them
 * under a clip, and swaps the two frames. When a render target is pushed or pixels are read
 * mid-frame, the kept calls are drawn at once and later ones are both kept and forwarded. The
 * clips applied to the screen are tracked as an index into current_.clipStacks, so that index has
 * to return to 0 before the frame is cleared or swapped.
 */
#include "render/ChangedAreaRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Past this many separate areas, drawing their union once costs less than passing over the frame's
// calls for each.
constexpr std::size_t kMostSeparateAreas = 8;

}  // namespace

// ---- Boxes ----

bool ChangedAreaRenderer::PixelBox::overlaps(const PixelBox& other) const {
    return !intersection(other).isEmpty();
}

// Boxes that lie apart give crossed edges: 0 to 10 against 20 to 30 yields left 20 and right 10.
// Such a result has to be tested with isEmpty() before its edges are used.
ChangedAreaRenderer::PixelBox ChangedAreaRenderer::PixelBox::intersection(const PixelBox& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

// The smallest box around both, so it can take in pixels that belong to neither. An empty box is
// not skipped and its edges would stretch the result, which is why callers leave empty boxes out.
ChangedAreaRenderer::PixelBox ChangedAreaRenderer::PixelBox::unionWith(const PixelBox& other) const {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

bool ChangedAreaRenderer::PixelBox::contains(const PixelBox& other) const {
    return other.isEmpty() ||
           (left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom);
}

bool ChangedAreaRenderer::PixelBox::operator==(const PixelBox& other) const {
    // Two empty boxes are equal whatever their edges, so calls clipped away entirely in both
    // frames do not differ by their clip.
    if (isEmpty() && other.isEmpty()) {
        return true;
    }
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

void ChangedAreaRenderer::Frame::clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
    clipStacks.clear();
    // Entry 0 is the stack without clips. useClipStack(0) relies on it to take every clip off the
    // screen, and keep() relies on the list having a last entry.
    clipStacks.emplace_back();
    valid = false;
}

// ---- Keeping a frame ----

ChangedAreaRenderer::ChangedAreaRenderer(Renderer& screen) : screen_(screen) {}

void ChangedAreaRenderer::beginFrame() {
    current_.clear();
    // The size is stored with the frame, because differences() can compare two frames only when
    // their outputs are equally large.
    const Size output = screen_.getOutputSize();
    current_.width = static_cast<int>(output.width);
    current_.height = static_cast<int>(output.height);
    keeping_ = true;
    drawingAsItGoes_ = false;
    targetDepth_ = 0;
    clips_.clear();
    appliedClipStack_ = 0;
}

// Adds a command holding what all kinds share. The first vertex and index are the current ends of
// the shared arrays, so callers must append their data after this call. The returned reference
// lasts until the next command is added, which may move the list.
ChangedAreaRenderer::Command& ChangedAreaRenderer::keep(Kind kind, BlendMode blend,
                                                        RenderTexture2DHandle* texture) {
    Command& command = current_.commands.emplace_back();
    command.kind = kind;
    command.blend = blend;
    command.texture = texture;
    if (texture) {
        command.textureSerial = texture->getSerial();
        command.textureVersion = texture->getContentVersion();
    }
    // The newest entry of clipStacks is the clip state in force now. The index is enough to
    // restore it later, as entries are appended during a frame and not altered.
    command.clipStack = current_.clipStacks.size() - 1;
    command.clip = clipOfStack(clips_);
    command.firstVertex = current_.vertices.size();
    command.firstIndex = current_.indices.size();
    return command;
}

void ChangedAreaRenderer::clear(const Color4B& color) {
    if (!isKeeping()) {
        screen_.clear(color);
        return;
    }
    Command& command = keep(Kind::Clear, BlendMode::Normal, nullptr);
    command.clearColor = color;
    // A clear has no vertices to bound it and is taken to fill its whole clip.
    command.bounds = command.clip;
    if (drawingAsItGoes_) {
        drawCommand(command);
    }
}

void ChangedAreaRenderer::drawTriangles(RenderTexture2DHandle* texture, const Vertex* vertices,
                                        int vertexCount, const int* indices, int indexCount,
                                        BlendMode blend) {
    if (!isKeeping()) {
        screen_.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    // keepVertices() reads the first vertex unconditionally, so empty calls must end here. They
    // leave no command behind and cannot make two frames differ.
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    Command& command = keep(Kind::Triangles, blend, texture);
    keepVertices(command, vertices, vertexCount);
    command.indexCount = indexCount;
    // Vertices and indices are copied because the call may be drawn as late as finishFrame(), and
    // is compared again in the next frame, when the caller's arrays may hold something else.
    current_.indices.insert(current_.indices.end(), indices, indices + indexCount);
    if (drawingAsItGoes_) {
        drawCommand(command);
    }
}

void ChangedAreaRenderer::drawGrid(RenderTexture2DHandle* texture, const Vertex* corners, int columns,
                                   int rows, BlendMode blend) {
    if (!isKeeping()) {
        screen_.drawGrid(texture, corners, columns, rows, blend);
        return;
    }
    if (columns <= 0 || rows <= 0) {
        return;
    }
    Command& command = keep(Kind::Grid, blend, texture);
    // A grid has one more line of corners than cells in each direction: 2 columns and 3 rows need
    // 3 * 4 = 12 corners.
    keepVertices(command, corners, (columns + 1) * (rows + 1));
    command.columns = columns;
    command.rows = rows;
    if (drawingAsItGoes_) {
        drawCommand(command);
    }
}

// Copies the vertices and derives the pixels the call may touch. The count must be at least 1.
// Bounds that are too wide cost some drawing, while bounds that are too narrow would leave stale
// pixels on the screen.
void ChangedAreaRenderer::keepVertices(Command& command, const Vertex* vertices, int count) {
    command.vertexCount = count;
    current_.vertices.insert(current_.vertices.end(), vertices, vertices + count);
    float minX = vertices[0].x;
    float maxX = minX;
    float minY = vertices[0].y;
    float maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    // The limit of ten million also keeps the conversions to int below within range.
    if (!std::isfinite(minX + maxX + minY + maxY) || std::fabs(minX) > 1e7f || std::fabs(maxX) > 1e7f ||
        std::fabs(minY) > 1e7f || std::fabs(maxY) > 1e7f) {
        command.bounds = command.clip;  // nothing sensible to bound: it may touch anything
        return;
    }
    // A pixel wider on each side than the vertices reach, whatever the rasteriser's rounding.
    const PixelBox reach{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                         static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1};
    // With x from 10.2 to 20.5 the reach is 9 to 22, and the clip then cuts off what cannot show.
    command.bounds = reach.intersection(command.clip);
}

void ChangedAreaRenderer::pushTarget(RenderTexture2DHandle* target) {
    // Kept calls must reach the screen before the target changes: one of them may use the very
    // picture that is about to be drawn into. The outermost push does this; nested ones just count
    // the depth.
    if (keeping_ && targetDepth_ == 0) {
        drawAsItGoes();
    }
    if (keeping_) {
        ++targetDepth_;
    }
    screen_.pushTarget(target);
}

void ChangedAreaRenderer::popTarget() {
    if (keeping_ && targetDepth_ > 0) {
        --targetDepth_;
    }
    screen_.popTarget();
}

void ChangedAreaRenderer::pushClip(const Rect& pixels) {
    if (!isKeeping()) {
        screen_.pushClip(pixels);
        return;
    }
    clips_.push_back(pixels);
    // Each push or pop appends a full copy of the stack instead of changing one. Push A, push B,
    // pop gives the entries {}, {A}, {A, B}, {A}, so commands kept earlier still find their own
    // clips by index.
    current_.clipStacks.push_back(clips_);
    if (drawingAsItGoes_) {
        screen_.pushClip(pixels);
        // The screen now holds exactly the newest stack, so the index must follow, or the next
        // useClipStack() would pop the wrong number of clips.
        appliedClipStack_ = current_.clipStacks.size() - 1;
    }
}

void ChangedAreaRenderer::popClip() {
    if (!isKeeping()) {
        screen_.popClip();
        return;
    }
    if (clips_.empty()) {
        log("renderer: popClip without a pushed clip");
        return;
    }
    clips_.pop_back();
    current_.clipStacks.push_back(clips_);
    if (drawingAsItGoes_) {
        screen_.popClip();
        appliedClipStack_ = current_.clipStacks.size() - 1;
    }
}

std::vector<std::uint8_t> ChangedAreaRenderer::readPixels() {
    if (isKeeping()) {
        // The calls kept so far have not been drawn yet, and the pixels read must show them.
        drawAsItGoes();
    }
    return screen_.readPixels();
}

// Switches the rest of the frame to immediate drawing; a second call does nothing. Calls are still
// kept afterwards, so that the next frame has something to be compared with.
void ChangedAreaRenderer::drawAsItGoes() {
    if (drawingAsItGoes_) {
        return;
    }
    drawKept(nullptr);
    // drawKept() leaves the screen without clips, while the caller may be inside some. They are
    // put back so that forwarded calls and pops find the expected stack.
    useClipStack(current_.clipStacks.size() - 1);
    drawingAsItGoes_ = true;
}

// ---- Drawing what changed ----

void ChangedAreaRenderer::abandonFrame() {
    keeping_ = false;
    // When calls were already forwarded, the screen shows part of this frame and last_ no longer
    // describes it, so the next frame is drawn whole. Otherwise nothing was drawn and last_
    // remains the basis for comparison. The clips come off before current_ is cleared, as
    // useClipStack() reads them from it.
    if (drawingAsItGoes_) {
        useClipStack(0);
        last_.valid = false;
    }
    current_.clear();
    changedAreas_.clear();
}

// Draws what has to be drawn and makes this frame the one to compare with. The result is false
// when nothing differed, in which case no call reached the screen. With `whole` set the comparison
// is skipped and the full output is drawn.
bool ChangedAreaRenderer::finishFrame(bool whole) {
    keeping_ = false;
    const PixelBox screen{0, 0, current_.width, current_.height};
    std::vector<PixelBox> areas;
    if (drawingAsItGoes_) {
        useClipStack(0);
        areas.push_back(screen);
    } else {
        areas = whole ? std::vector<PixelBox>{screen} : differences();
        // Redrawing parts relies on the rest of the last frame still being there. A screen that
        // does not keep it needs every pixel again as soon as one differs.
        if (!areas.empty() && !screen_.keepsFrameAfterPresent()) {
            areas.assign(1, screen);
        }
        // One area as large as the output needs neither the extra clip nor the tests of each call
        // against it.
        if (areas.size() == 1 && areas.front() == screen) {
            drawKept(nullptr);
        } else {
            for (const PixelBox& area : areas) {
                drawKept(&area);
            }
        }
    }
    changedAreas_.clear();
    for (const PixelBox& area : areas) {
        changedAreas_.push_back(toRect(area));
    }
    // The swap also hands the older frame's arrays to current_, where beginFrame() empties them
    // and their memory can serve again.
    std::swap(current_, last_);
    last_.valid = true;
    return !areas.empty();
}

// Finds the boxes, cut to the screen, outside which both frames look alike. An empty result means
// nothing has to be drawn.
std::vector<ChangedAreaRenderer::PixelBox> ChangedAreaRenderer::differences() const {
    const PixelBox screen{0, 0, current_.width, current_.height};
    // Without a usable earlier frame of the same size there is nothing to compare with, so the
    // whole screen counts as changed.
    if (!last_.valid || last_.width != current_.width || last_.height != current_.height) {
        return {screen};
    }
    const std::vector<Command>& now = current_.commands;
    const std::vector<Command>& before = last_.commands;
    std::vector<PixelBox> boxes;
    auto addBoundsOf = [&](const Command& command) {
        const PixelBox box = command.bounds.intersection(screen);
        if (!box.isEmpty()) {
            boxes.push_back(box);
        }
    };
    if (now.size() == before.size()) {
        // The same calls in the same order but for some: a pixel that none of those touch, in either
        // frame, is drawn alike.
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (sameDrawing(now[i], before[i])) {
                continue;
            }
            if (sameGridButCorners(now[i], before[i])) {
                // A rippling picture: only the rows of cells whose corners moved look different.
                addChangedRows(now[i], before[i], screen, boxes);
                continue;
            }
            // Both places count: the new one has to be drawn, and the old one has to show again
            // what was beneath it.
            addBoundsOf(now[i]);
            addBoundsOf(before[i]);
        }
    } else {
        // Calls came or went: what lies between the longest equal start and end differs.
        std::size_t start = 0;
        const std::size_t shorter = std::min(now.size(), before.size());
        while (start < shorter && sameDrawing(now[start], before[start])) {
            ++start;
        }
        std::size_t end = 0;
        // The end may not reach into calls already matched at the start. If A A becomes A A A, the
        // start matches 2 and the end must stay 0, leaving the third A as the difference; without
        // the limit the end would match too and hide it.
        while (end < shorter - start &&
               sameDrawing(now[now.size() - 1 - end], before[before.size() - 1 - end])) {
            ++end;
        }
        // If A B C becomes A X B C, the start matches 1 and the end 2, so X alone adds its bounds
        // here and the loop over the earlier frame adds nothing.
        for (std::size_t i = start; i < now.size() - end; ++i) {
            addBoundsOf(now[i]);
        }
        for (std::size_t i = start; i < before.size() - end; ++i) {
            addBoundsOf(before[i]);
        }
    }
    // Overlapping boxes become one, so that no pixel is drawn twice.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].overlaps(boxes[j])) {
                boxes[i] = boxes[i].unionWith(boxes[j]);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                j = i;  // the grown box may now overlap one already passed
            }
        }
    }
    if (boxes.size() > kMostSeparateAreas) {
        PixelBox all = boxes.front();
        for (const PixelBox& box : boxes) {
            all = all.unionWith(box);
        }
        boxes.assign(1, all);
    }
    return boxes;
}

// Tells whether two grids match in all but their vertices, so that they can be compared row by
// row. Equal columns and rows pair the cells up, and an equal clip lets addChangedRows() cut both
// frames' rows with one of them.
bool ChangedAreaRenderer::sameGridButCorners(const Command& now, const Command& before) const {
    return now.kind == Kind::Grid && before.kind == Kind::Grid && now.blend == before.blend &&
           now.textureSerial == before.textureSerial && now.textureVersion == before.textureVersion &&
           now.clip == before.clip && now.columns == before.columns && now.rows == before.rows;
}

void ChangedAreaRenderer::addChangedRows(const Command& now, const Command& before, const PixelBox& screen,
                                         std::vector<PixelBox>& boxes) const {
    const int stride = now.columns + 1;
    // A row of cells depends on the corner lines above and below it: 4 columns make 5 corners a
    // line and 10 a row. Moving one inner line therefore changes the two rows that share it.
    const std::size_t rowBytes = sizeof(Vertex) * static_cast<std::size_t>(2 * stride);
    for (int row = 0; row < now.rows; ++row) {
        const Vertex* nowTop = &current_.vertices[now.firstVertex] + row * stride;
        const Vertex* beforeTop = &last_.vertices[before.firstVertex] + row * stride;
        if (std::memcmp(nowTop, beforeTop, rowBytes) == 0) {
            continue;
        }
        // Rows that changed one after another make one box.
        const PixelBox box = rowBox(nowTop, now.columns)
                                 .unionWith(rowBox(beforeTop, now.columns))
                                 .intersection(now.clip)
                                 .intersection(screen);
        if (box.isEmpty()) {
            continue;
        }
        // The last box may stem from an earlier command. Joining it is still correct, since a
        // larger box just redraws more.
        if (!boxes.empty() && boxes.back().overlaps(box)) {
            boxes.back() = boxes.back().unionWith(box);
        } else {
            boxes.push_back(box);
        }
    }
}

bool ChangedAreaRenderer::sameDrawing(const Command& now, const Command& before) const {
    // Textures are compared by serial and content version, so a picture redrawn in place counts as
    // a change. Equal counts are also what allows the memory comparisons below to use one length
    // for both frames.
    if (now.kind != before.kind || now.blend != before.blend || now.textureSerial != before.textureSerial ||
        now.textureVersion != before.textureVersion || !(now.clip == before.clip) ||
        now.vertexCount != before.vertexCount || now.indexCount != before.indexCount ||
        now.columns != before.columns || now.rows != before.rows) {
        return false;
    }
    // A clear keeps no vertices, so its firstVertex may lie at the end of the array and must not
    // be used as a subscript.
    if (now.kind == Kind::Clear) {
        return now.clearColor == before.clearColor;
    }
    // Grids keep no indices, so firstIndex may equal the array's size; adding it to data() is
    // valid there for a comparison of zero bytes.
    return std::memcmp(&current_.vertices[now.firstVertex], &last_.vertices[before.firstVertex],
                       sizeof(Vertex) * static_cast<std::size_t>(now.vertexCount)) == 0 &&
           std::memcmp(current_.indices.data() + now.firstIndex, last_.indices.data() + before.firstIndex,
                       sizeof(int) * static_cast<std::size_t>(now.indexCount)) == 0;
}

// Replays the kept calls, all of them or those that touch `area`. No clip of the frame may be
// applied on entry, because the area's clip goes beneath the commands' own and is popped last.
void ChangedAreaRenderer::drawKept(const PixelBox* area) {
    if (area) {
        screen_.pushClip(toRect(*area));
    }
    // What lies under the last call that covers the whole area with opaque pixels is hidden by it.
    std::size_t first = 0;
    if (area) {
        // The search runs backwards to find the latest such call. With a clear, an opaque
        // background over the area and then a sprite, drawing starts at the background.
        for (std::size_t i = current_.commands.size(); i-- > 0;) {
            if (covers(current_.commands[i], *area)) {
                first = i;
                break;
            }
        }
    }
    for (std::size_t i = first; i < current_.commands.size(); ++i) {
        const Command& command = current_.commands[i];
        if (area && !command.bounds.overlaps(*area)) {
            continue;
        }
        useClipStack(command.clipStack);
        if (area) {
            drawCommandWithin(command, *area);
        } else {
            drawCommand(command);
        }
    }
    useClipStack(0);
    if (area) {
        screen_.popClip();
    }
}

// Answers whether the command hides everything drawn before it within the area. A wrong yes would
// leave old pixels showing, whereas a wrong no merely costs drawing, so any shape not recognised
// gives no.
bool ChangedAreaRenderer::covers(const Command& command, const PixelBox& area) {
    if (!command.clip.contains(area)) {
        return false;
    }
    if (command.kind == Kind::Clear) {
        return true;
    }
    // The bounds reach a pixel beyond the vertices, so this is a quick first test; the exact edges
    // are checked by quadCovers() or latticeCovers().
    if (command.blend != BlendMode::Normal || !command.bounds.contains(area)) {
        return false;
    }
    const Vertex* vertices = &current_.vertices[command.firstVertex];
    if (!std::all_of(vertices, vertices + command.vertexCount,
                     [](const Vertex& vertex) { return vertex.color.a == 255; })) {
        return false;
    }
    const bool filled = command.kind == Kind::Grid
                            ? latticeCovers(vertices, command.columns, command.rows, area)
                            : command.indexCount == 6 && command.vertexCount == 4 &&
                                  quadCovers(vertices, &current_.indices[command.firstIndex], area);
    return filled && (!command.texture || screen_.isOpaque(command.texture));
}

bool ChangedAreaRenderer::quadCovers(const Vertex* corners, const int* indices, const PixelBox& area) {
    // Two triangles of four corners on screen-aligned lines, sharing a diagonal of the rectangle.
    for (int i = 0; i < 6; ++i) {
        // The indices serve as subscripts into cornerOf further down, so those outside 0 to 3 must
        // be turned away first.
        if (indices[i] < 0 || indices[i] > 3) {
            return false;
        }
    }
    const float left = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const float right = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const float top = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const float bottom = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    int cornerOf[4] = {0, 0, 0, 0};  // bit 1: right, bit 2: bottom
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const bool atLeft = corners[i].x == left;
        const bool atTop = corners[i].y == top;
        if ((!atLeft && corners[i].x != right) || (!atTop && corners[i].y != bottom)) {
            return false;
        }
        // Corners are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right, so
        // opposite corners add up to 3.
        cornerOf[i] = (atLeft ? 0 : 1) | (atTop ? 0 : 2);
        seen |= 1 << cornerOf[i];
    }
    // All four numbers must occur. This also refuses a rectangle without width or height, where
    // every corner counts as left or as top.
    if (seen != 0xF) {
        return false;
    }
    // Each triangle takes three different corners; the two left out are opposite (0 and 3, or 1 and 2).
    auto missing = [&](const int* triangle) {
        int present = 0;
        for (int k = 0; k < 3; ++k) {
            present |= 1 << cornerOf[triangle[k]];
        }
        if (__builtin_popcount(static_cast<unsigned>(present)) != 3) {
            return -1;
        }
        return __builtin_ctz(static_cast<unsigned>(~present & 0xF));
    };
    const int a = missing(indices);
    const int b = missing(indices + 3);
    // With corners in the order 0, 1, 2, 3, the triangles 0 1 2 and 1 3 2 leave out 3 and 0, and 3
    // ^ 0 is 3: they fill the rectangle. Triangles 0 1 2 and 0 1 3 leave out 3 and 2, which gives
    // 1, so they overlap and leave a gap.
    return a >= 0 && b >= 0 && (a ^ b) == 3 && left <= area.left && right >= area.right && top <= area.top &&
           bottom >= area.bottom;
}

bool ChangedAreaRenderer::latticeCovers(const Vertex* corners, int columns, int rows, const PixelBox& area) {
    // Corners on screen-aligned rows and columns in order leave no gap between their cells.
    const int stride = columns + 1;
    // A mirrored grid covers as well as a plain one, so the direction is taken from the outer
    // corners and every step must then follow it.
    const bool rightwards = corners[columns].x > corners[0].x;
    const bool downwards = corners[rows * stride].y > corners[0].y;
    for (int r = 0; r <= rows; ++r) {
        const Vertex* line = corners + r * stride;
        for (int c = 0; c <= columns; ++c) {
            // The comparison is exact on purpose: a corner off its row or column, as in a rippling
            // picture, could open a gap at the edge.
            if (line[c].y != line[0].y || line[c].x != corners[c].x) {
                return false;
            }
            // Steps must be strictly in order. Equal neighbours fail too, and so does a grid
            // without width.
            if (c > 0 && !(rightwards ? line[c].x > line[c - 1].x : line[c].x < line[c - 1].x)) {
                return false;
            }
        }
        if (r > 0 && !(downwards ? line[0].y > line[-stride].y : line[0].y < line[-stride].y)) {
            return false;
        }
    }
    const float left = std::min(corners[0].x, corners[columns].x);
    const float right = std::max(corners[0].x, corners[columns].x);
    const float top = std::min(corners[0].y, corners[rows * stride].y);
    const float bottom = std::max(corners[0].y, corners[rows * stride].y);
    return left <= area.left && right >= area.right && top <= area.top && bottom >= area.bottom;
}

void ChangedAreaRenderer::drawCommand(const Command& command) {
    switch (command.kind) {
        case Kind::Clear:
            screen_.clear(command.clearColor);
            break;
        case Kind::Triangles:
            screen_.drawTriangles(command.texture, &current_.vertices[command.firstVertex],
                                  command.vertexCount, &current_.indices[command.firstIndex],
                                  command.indexCount, command.blend);
            break;
        case Kind::Grid:
            screen_.drawGrid(command.texture, &current_.vertices[command.firstVertex], command.columns,
                             command.rows, command.blend);
            break;
    }
}

void ChangedAreaRenderer::drawCommandWithin(const Command& command, const PixelBox& area) {
    // Triangles wholly outside the area would be clipped away: the driver need not shade them at all,
    // which matters for a picture drawn as a fine grid over the whole screen.
    const Vertex* vertices = &current_.vertices[command.firstVertex];
    // Tests the box around the corners, widened by a pixel as the command bounds are. It may
    // accept a triangle that misses the area, which is harmless because the area's clip cuts it
    // off.
    auto touchesArea = [&](std::initializer_list<int> corners) {
        float minX = vertices[*corners.begin()].x;
        float maxX = minX;
        float minY = vertices[*corners.begin()].y;
        float maxY = minY;
        for (int corner : corners) {
            minX = std::min(minX, vertices[corner].x);
            maxX = std::max(maxX, vertices[corner].x);
            minY = std::min(minY, vertices[corner].y);
            maxY = std::max(maxY, vertices[corner].y);
        }
        return maxX + 1 >= area.left && minX - 1 <= area.right && maxY + 1 >= area.top &&
               minY - 1 <= area.bottom;
    };
    switch (command.kind) {
        case Kind::Clear:
            drawCommand(command);
            return;
        case Kind::Triangles: {
            const int* indices = &current_.indices[command.firstIndex];
            scratchIndices_.clear();
            for (int i = 0; i + 2 < command.indexCount; i += 3) {
                const int a = indices[i];
                const int b = indices[i + 1];
                const int c = indices[i + 2];
                // The range checks come before touchesArea(), which would otherwise read outside
                // the vertices. A triangle with an index out of range is passed on, as it would be
                // when the whole frame is drawn.
                if (a < 0 || b < 0 || c < 0 || a >= command.vertexCount || b >= command.vertexCount ||
                    c >= command.vertexCount || touchesArea({a, b, c})) {
                    scratchIndices_.insert(scratchIndices_.end(), {a, b, c});
                }
            }
            // Adding 2 allows for one or two left-over indices that form no triangle. Of 12
            // indices, 12 kept passes and 9 kept gives 11, which does not; of 8, the two full
            // triangles give 6 + 2 and pass, so the call is drawn unchanged.
            if (static_cast<int>(scratchIndices_.size()) + 2 >= command.indexCount) {
                drawCommand(command);
            } else if (!scratchIndices_.empty()) {
                screen_.drawTriangles(command.texture, vertices, command.vertexCount, scratchIndices_.data(),
                                      static_cast<int>(scratchIndices_.size()), command.blend);
            }
            return;
        }
        case Kind::Grid: {
            // Whole rows of cells, the first and last that reach into the area and those between: the
            // screen draws a row from its own corners, as in the whole frame.
            const int stride = command.columns + 1;
            int firstRow = command.rows;
            int lastRow = -1;
            for (int row = 0; row < command.rows; ++row) {
                if (rowBox(vertices + row * stride, command.columns).overlaps(area)) {
                    firstRow = std::min(firstRow, row);
                    lastRow = row;
                }
            }
            if (lastRow < 0) {
                return;
            }
            if (firstRow == 0 && lastRow == command.rows - 1) {
                drawCommand(command);
                return;
            }
            screen_.drawGrid(command.texture, vertices + firstRow * stride, command.columns,
                             lastRow - firstRow + 1, command.blend);
            return;
        }
    }
}

// Bounds one row of cells from its two lines of corners, with the same margin and limits as
// keepVertices(). `top` must therefore be followed by a further line of corners.
ChangedAreaRenderer::PixelBox ChangedAreaRenderer::rowBox(const Vertex* top, int columns) {
    float minX = top[0].x;
    float maxX = minX;
    float minY = top[0].y;
    float maxY = minY;
    for (const Vertex* corner = top; corner != top + 2 * (columns + 1); ++corner) {
        minX = std::min(minX, corner->x);
        maxX = std::max(maxX, corner->x);
        minY = std::min(minY, corner->y);
        maxY = std::max(maxY, corner->y);
    }
    if (!std::isfinite(minX + maxX + minY + maxY) || std::fabs(minX) > 1e7f || std::fabs(maxX) > 1e7f ||
        std::fabs(minY) > 1e7f || std::fabs(maxY) > 1e7f) {
        // Stands for anywhere. Its width of 2^31 does not fit an int, so the box has to be
        // intersected with a real one before being measured.
        return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    }
    return {static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
            static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1};
}

void ChangedAreaRenderer::useClipStack(std::size_t index) {
    if (index == appliedClipStack_) {
        return;
    }
    // All clips come off and the wanted ones go on from the outermost inwards, even where two
    // stacks share a beginning. Both indices refer to current_, so its stacks must still be those
    // the screen was set up from.
    for (std::size_t level = 0; level < current_.clipStacks[appliedClipStack_].size(); ++level) {
        screen_.popClip();
    }
    for (const Rect& clip : current_.clipStacks[index]) {
        screen_.pushClip(clip);
    }
    appliedClipStack_ = index;
}

ChangedAreaRenderer::PixelBox ChangedAreaRenderer::clipOfStack(const std::vector<Rect>& stack) const {
    // Starting from the output keeps every command's clip, and so its bounds, on the screen. A
    // level from 10.4 to 20.2 counts as 10 to 21.
    PixelBox box{0, 0, current_.width, current_.height};
    for (const Rect& clip : stack) {
        // Rounded outwards, as the screen's renderer rounds a clip.
        const PixelBox level{
            static_cast<int>(std::floor(clip.getMinX())), static_cast<int>(std::floor(clip.getMinY())),
            static_cast<int>(std::ceil(clip.getMaxX())), static_cast<int>(std::ceil(clip.getMaxY()))};
        box = box.intersection(level);
    }
    return box;
}

Rect ChangedAreaRenderer::toRect(const PixelBox& box) {
    return Rect(static_cast<float>(box.left), static_cast<float>(box.top),
                static_cast<float>(box.right - box.left), static_cast<float>(box.bottom - box.top));
}

}  // namespace engine
