/*
 * Turns the names of keys and pad buttons into touches and back keys queued at the director. A
 * press looks its name up in a table, then works on targets collected afresh: those of the top
 * dialog, or else the scene's pressable nodes and resting cells. Between presses the cursor keeps
 * a place, not a target, with one point for the screen and one for the dialog on top. Whatever
 * target lies nearest that place is the one framed, tapped or moved from.
 */
#include "PlayCursor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "Common/DialogStack.h"
#include "board/CellSprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PageView.h"

namespace {

// The four moves must stay first: press() recognises them by comparing with Right.
enum class Action { Up, Down, Left, Right, Tap, Back, Pause, Bomb, ColourTool, Undo, Colour };

struct Binding {
    Action action;
    int colour = 0;  // Colour: which choice, from 1 at the left
};

// Keys and pad buttons by their window-event names. A table, so that the README's and the manual
// page's tables have one place to agree with.
const std::map<std::string, Binding>& bindings() {
    // The map is sorted by name, which also fixes the order of keyNames(): "1 2 3 4 5 b c down"
    // and so on.
    static const std::map<std::string, Binding> table = {
        {"up", {Action::Up}},
        {"down", {Action::Down}},
        {"left", {Action::Left}},
        {"right", {Action::Right}},
        {"pad-up", {Action::Up}},
        {"pad-down", {Action::Down}},
        {"pad-left", {Action::Left}},
        {"pad-right", {Action::Right}},
        {"enter", {Action::Tap}},
        {"space", {Action::Tap}},
        {"pad-a", {Action::Tap}},
        {"escape", {Action::Back}},
        {"pad-b", {Action::Back}},
        {"p", {Action::Pause}},
        {"pad-start", {Action::Pause}},
        {"b", {Action::Bomb}},
        {"pad-left-shoulder", {Action::Bomb}},
        {"c", {Action::ColourTool}},
        {"pad-right-shoulder", {Action::ColourTool}},
        {"u", {Action::Undo}},
        {"pad-y", {Action::Undo}},
        {"1", {Action::Colour, 1}},
        {"2", {Action::Colour, 2}},
        {"3", {Action::Colour, 3}},
        {"4", {Action::Colour, 4}},
        {"5", {Action::Colour, 5}},
    };
    return table;
}

// The game screen's buttons by the frames they show.
constexpr const char* kBombFrame = "item_boom.png";
constexpr const char* kColourToolFrame = "item_color.png";
constexpr const char* kUndoFrame = "item_redo.png";
constexpr const char* kPauseFrame = "btn_pause.png";
// The colour tool's choices show the cells' own frames, the one picked its "_on" frame.
constexpr const char* kColourFrames[] = {"yellow.png",  "red.png",       "green.png",  "blue.png",
                                         "pink.png",    "yellow_on.png", "red_on.png", "green_on.png",
                                         "blue_on.png", "pink_on.png"};
// A tap of the cursor uses a finger of its own, so that a mouse button held meanwhile keeps its touch.
constexpr int kCursorFinger = 7;

engine::Rect worldBox(const engine::Node& node) {
    // The content rectangle starts at (0, 0) in the node's own space; the transform then carries
    // it through the parents into the scene's coordinates, where targets are compared.
    return node.nodeToWorldTransform().applyToBox(engine::Rect(engine::Point(), node.getContentSize()));
}

// Cells a tap can find: shown, and standing still (idle or in the selected group).
void collectCells(engine::Node& node, std::vector<engine::Node*>& cells) {
    // A hidden node ends the descent, so shown children under a hidden parent are left out too.
    if (!node.isVisible()) {
        return;
    }
    if (auto* cell = dynamic_cast<CellSprite*>(&node)) {
        const ActionState state = cell->getActionState();
        if (state == StateIdle || state == StateSelected) {
            cells.push_back(cell);
        }
    }
    for (const auto& child : node.getChildren()) {
        collectCells(*child, cells);
    }
}

// Whether `node` or a shown node under it shows the sheet frame `frame`.
bool shows(const engine::Node& node, const std::string& frame) {
    // The visibility of the starting node is not tested here, only that of the nodes below it.
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
        sprite && sprite->getFrameName() == frame) {
        return true;
    }
    for (const auto& child : node.getChildren()) {
        if (child->isVisible() && shows(*child, frame)) {
            return true;
        }
    }
    return false;
}

// Enough for comparing distances, since squaring keeps their order and saves the root.
float distanceSquared(const engine::Point& a, const engine::Point& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

bool PlayCursor::knows(const std::string& key) {
    return bindings().count(key) > 0;
}

std::string PlayCursor::keyNames() {
    std::string names;
    for (const auto& [name, binding] : bindings()) {
        names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

std::vector<PlayCursor::Target> PlayCursor::collectTargets() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return {};
    }
    std::vector<engine::Node*> nodes;
    const DialogStack* stack = DialogStack::running();
    if (stack && !stack->empty()) {
        // While a dialog is open its targets replace the scene's, so neither the cursor nor the
        // shortcut keys reach what lies beneath it.
        nodes = stack->topTargets();
    } else {
        nodes = DialogStack::pressableIn(scene);
        collectCells(*scene, nodes);
    }
    std::vector<Target> targets;
    for (engine::Node* node : nodes) {
        const engine::Rect box = worldBox(*node);
        // A node without area would give the cursor nothing to frame, so it is no target.
        if (box.size.width > 0 && box.size.height > 0) {
            targets.push_back(
                {node, box,
                 engine::Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2)});
        }
    }
    return targets;
}

// The result points into `targets`, so the caller must keep that vector alive and unchanged while
// using it. On equal distances the earlier target wins; an empty list gives null.
const PlayCursor::Target* PlayCursor::nearest(const std::vector<Target>& targets,
                                              const engine::Point& point) {
    const Target* found = nullptr;
    for (const Target& target : targets) {
        if (!found || distanceSquared(target.centre, point) < distanceSquared(found->centre, point)) {
            found = &target;
        }
    }
    return found;
}

const engine::Node* PlayCursor::topDialog() {
    const DialogStack* stack = DialogStack::running();
    return stack ? stack->top() : nullptr;
}

// Gives the place that counts now, by reference so that callers can move it, and first brings
// scene_ and dialog_ up to date. The screen's place is left alone while a dialog is on top, so the
// cursor is back where it was once the dialog closes.
std::optional<engine::Point>& PlayCursor::place() {
    const engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (scene != scene_) {
        // Another screen: the cursor starts again in its middle.
        scene_ = scene;
        onScreen_.reset();
        dialog_ = nullptr;
    }
    const engine::Node* top = topDialog();
    if (!top) {
        return onScreen_;
    }
    if (top != dialog_) {
        dialog_ = top;
        // A dialog that newly comes to the top starts from the screen's place. This also holds for
        // one uncovered again: with B closed over A, the cursor on A starts from the screen's
        // place, not from where it last stood on A.
        onDialog_ = onScreen_;
    }
    return onDialog_;
}

// The reading twin of place(), which changes nothing and so can serve drawing. After a scene
// change it gives no place; for a dialog not noted yet it gives the screen's place, the very point
// place() would copy.
std::optional<engine::Point> PlayCursor::placeNow() const {
    if (engine::Director::getInstance()->getRunningScene() != scene_) {
        return std::nullopt;
    }
    const engine::Node* top = topDialog();
    return top && top == dialog_ ? onDialog_ : onScreen_;
}

const PlayCursor::Target* PlayCursor::standOn(const std::vector<Target>& targets) {
    if (targets.empty()) {
        return nullptr;
    }
    std::optional<engine::Point>& at = place();
    if (!at) {
        // The first press puts the cursor on what lies nearest the middle of the screen.
        engine::Director* director = engine::Director::getInstance();
        const engine::Point origin = director->getVisibleOrigin();
        const engine::Size size = director->getVisibleSize();
        at = engine::Point(origin.x + size.width / 2, origin.y + size.height / 2);
    }
    const Target* found = nearest(targets, *at);
    // `at` refers to the remembered place, so this snaps it to the centre of the target found.
    // Targets may have moved or gone since the last press, which is why each use looks for the
    // nearest again.
    at = found->centre;
    return found;
}

// Finds the target as standOn() does but leaves the place as it is, so the frame follows the
// nearest target from one drawing to the next without moving the cursor's memory.
std::optional<engine::Rect> PlayCursor::getTargetBox() const {
    const std::optional<engine::Point> at = placeNow();
    if (!at) {
        return std::nullopt;
    }
    const std::vector<Target> targets = collectTargets();
    const Target* found = nearest(targets, *at);
    return found ? std::optional<engine::Rect>(found->box) : std::nullopt;
}

// (dx, dy) is a step of length one along a single axis, with y growing upwards.
void PlayCursor::move(float dx, float dy) {
    const std::vector<Target> targets = collectTargets();
    const Target* from = standOn(targets);
    if (!from) {
        return;
    }
    // On a page view (the help's pages) left and right swipe to the page beside, while there is one.
    if (const auto* pages = dynamic_cast<const engine::PageView*>(from->node); pages && dx != 0) {
        // Signed arithmetic lets a step left from page 0 give -1, which the range check refuses.
        // At either end the code falls through to the search for a target beyond the page view.
        const long next = static_cast<long>(pages->getCurPageIndex()) + (dx > 0 ? 1 : -1);
        if (next >= 0 && next < static_cast<long>(pages->getPageCount())) {
            // The finger goes against the step: moving right on a view 300 wide swipes 120 to the
            // left.
            swipe(from->centre, -dx * from->box.size.width * 0.4f);
            return;
        }
    }
    // The next target that way: the nearest ahead, a step aside counting twice a step ahead, within
    // a wide cone so that the cursor also crosses from the board to the buttons above it.
    const Target* best = nullptr;
    float bestScore = 0;
    for (const Target& target : targets) {
        const float x = target.centre.x - from->centre.x;
        const float y = target.centre.y - from->centre.y;
        // Distance along the step and distance across it. Moving right, a target 40 to the right
        // and 10 up has ahead 40 and aside 10, scoring 60, so one straight ahead at 55 is
        // preferred.
        const float ahead = x * dx + y * dy;
        const float aside = std::fabs(x * dy - y * dx);
        // The limit of 4 drops the target stood on, whose ahead is 0, and all those behind. The
        // second test sets the cone: 10 ahead allows up to 30 aside.
        if (ahead < 4 || aside > 3 * ahead) {
            continue;
        }
        const float score = ahead + 2 * aside;
        if (!best || score < bestScore) {
            best = &target;
            bestScore = score;
        }
    }
    if (best) {
        place() = best->centre;
    }
}

void PlayCursor::tapAt(const engine::Point& point) {
    engine::Director* director = engine::Director::getInstance();
    // Both phases are queued at the same point, Began first, so the touch is complete without a
    // further key event.
    director->queueTouchAtPoint(engine::TouchPhase::Began, kCursorFinger, point);
    director->queueTouchAtPoint(engine::TouchPhase::Ended, kCursorFinger, point);
}

void PlayCursor::swipe(const engine::Point& from, float distance) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Point to(from.x + distance, from.y);
    director->queueTouchAtPoint(engine::TouchPhase::Began, kCursorFinger, from);
    director->queueTouchAtPoint(engine::TouchPhase::Moved, kCursorFinger, to);
    director->queueTouchAtPoint(engine::TouchPhase::Ended, kCursorFinger, to);
}

void PlayCursor::tapButtonShowing(const char* frame) {
    for (const Target& target : collectTargets()) {
        // Cells are passed over so that a board piece is never taken for a button; the first other
        // target showing the frame gets the tap, and without one the key does nothing.
        if (!dynamic_cast<CellSprite*>(target.node) && shows(*target.node, frame)) {
            tapAt(target.centre);
            return;
        }
    }
}

void PlayCursor::tapColourChoice(int nth) {
    std::vector<const Target*> choices;
    // `choices` holds pointers into this vector, so it has to stay in place until the tap is
    // queued.
    const std::vector<Target> targets = collectTargets();
    for (const Target& target : targets) {
        const bool choice = !dynamic_cast<CellSprite*>(target.node) &&
                            std::any_of(std::begin(kColourFrames), std::end(kColourFrames),
                                        [&](const char* frame) { return shows(*target.node, frame); });
        if (choice) {
            choices.push_back(&target);
        }
    }
    // Sorting by position ties the number keys to what is seen: with choices at x = 50, 110 and
    // 170, key 2 taps the one at 110. A number beyond the choices shown is ignored.
    std::sort(choices.begin(), choices.end(),
              [](const Target* a, const Target* b) { return a->centre.x < b->centre.x; });
    if (nth >= 1 && nth <= static_cast<int>(choices.size())) {
        tapAt(choices[nth - 1]->centre);
    }
}

void PlayCursor::press(const std::string& key) {
    const auto found = bindings().find(key);
    if (found == bindings().end()) {
        return;
    }
    shown_ = true;
    // There is no place before the first key and again after a change of scene. Keys other than
    // moves carry on, so Enter then both places the cursor and taps what it landed on.
    if (!placeNow()) {
        // The first key shows where the cursor stands; a move key does no more.
        standOn(collectTargets());
        if (found->second.action <= Action::Right) {
            return;
        }
    }
    switch (found->second.action) {
        case Action::Up:
            move(0, 1);
            break;
        case Action::Down:
            move(0, -1);
            break;
        case Action::Left:
            move(-1, 0);
            break;
        case Action::Right:
            move(1, 0);
            break;
        case Action::Tap: {
            const std::vector<Target> targets = collectTargets();
            // Standing anew before the tap aims it at the target's present centre, even if the
            // target has shifted since the cursor came to it.
            if (const Target* target = standOn(targets)) {
                tapAt(target->centre);
            }
            break;
        }
        case Action::Back:
            engine::Director::getInstance()->queueKeyBack();
            break;
        case Action::Pause:
            tapButtonShowing(kPauseFrame);
            break;
        case Action::Bomb:
            tapButtonShowing(kBombFrame);
            break;
        case Action::ColourTool:
            tapButtonShowing(kColourToolFrame);
            break;
        case Action::Undo:
            tapButtonShowing(kUndoFrame);
            break;
        case Action::Colour:
            tapColourChoice(found->second.colour);
            break;
    }
}

void PlayCursor::draw(engine::Renderer& renderer) const {
    if (!shown_) {
        return;
    }
    const std::optional<engine::Rect> box = getTargetBox();
    if (!box) {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // A gold frame with a dark rim, a little outside the target, so that it shows on any colour.
    const float margin = 2;
    // The conversion turns the y axis over, so the box's upper edge, origin.y plus height, becomes
    // the smaller y on the output.
    const engine::Point topLeft = director->convertToUI(
        engine::Point(box->origin.x - margin, box->origin.y + box->size.height + margin));
    const engine::Point bottomRight = director->convertToUI(
        engine::Point(box->origin.x + box->size.width + margin, box->origin.y - margin));
    // Widths grow with the output scale but never shrink below those of scale 1, which keeps the
    // frame visible in a small window.
    const float pixel = std::max(1.0f, director->getScaleX());
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    const auto frame = [&](float inset, float width, const engine::Color4B& colour) {
        const float left = topLeft.x + inset, top = topLeft.y + inset;
        const float right = bottomRight.x - inset, bottom = bottomRight.y - inset;
        // Top and bottom bars span the full width and the side bars fit between them. No corner is
        // covered twice, which would show as a darker spot in the translucent rim.
        const float bars[4][4] = {{left, top, right, top + width},
                                  {left, bottom - width, right, bottom},
                                  {left, top + width, left + width, bottom - width},
                                  {right - width, top + width, right, bottom - width}};
        for (const auto& bar : bars) {
            // Both frames share one vertex list, so each bar's indices are offset by the vertices
            // already there.
            const int first = static_cast<int>(vertices.size());
            vertices.push_back({bar[0], bar[1], 0, 0, colour});
            vertices.push_back({bar[2], bar[1], 0, 0, colour});
            vertices.push_back({bar[2], bar[3], 0, 0, colour});
            vertices.push_back({bar[0], bar[3], 0, 0, colour});
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    };
    // The dark frame goes in first so that the gold is drawn over it. At scale 2 the dark band is
    // 7 wide and the gold covers 1.5 to 5.5 of it, leaving a rim of 1.5 on either side.
    frame(0, pixel * 3.5f, engine::Color4B{40, 20, 0, 220});
    frame(pixel * 0.75f, pixel * 2, engine::Color4B{255, 210, 60, 255});
    renderer.drawTriangles(nullptr, vertices, indices, engine::BlendMode::Normal);
}
