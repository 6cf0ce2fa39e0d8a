#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

// The keyboard's and the gamepad's cursor. It stands on one of the things a player can tap now: the
// board's cells and the screen's buttons, or, while a dialog is open, only the top dialog's buttons.
// The arrows (or the pad) move it to the nearest of them that way, and Enter, Space or the pad's A
// deliver an ordinary tap at it, so every rule of the game (a confirmation, a price check) runs as for
// a mouse tap. A dialog's buttons are reached from where the cursor stood on the screen, and once the
// dialog has gone the cursor is back where it stood; on another screen it starts again in the middle.
// On a page view, left and right swipe its pages. Keys for
// the tool buttons, the colour choices and pause tap those buttons where they are. It appears on the first
// key press and hides when the mouse moves; what a key does never depends on whether it shows, so a recorded
// run replays the same. Main thread only.
class PlayCursor {
public:
    // Whether `key` (a key name of engine::WindowEvent, or "escape") does something here.
    static bool knows(const std::string& key);
    // Every key name that does something, separated by spaces, for messages.
    static std::string keyNames();

    // Acts on `key` (see `knows`; any other name does nothing) and shows the cursor.
    void press(const std::string& key);
    // Hides the cursor until the next key press.
    void hide() { shown_ = false; }
    bool isShown() const { return shown_; }
    // Where the cursor stands, in design points (origin bottom-left); nothing before the first press
    // or while there is nothing to tap.
    std::optional<engine::Rect> getTargetBox() const;
    // Draws the cursor, when it shows, as a frame around its target; the renderer's target is the
    // director's frame, in pixels.
    void draw(engine::Renderer& renderer) const;

private:
    struct Target {
        engine::Node* node;
        engine::Rect box;  // on screen, design points
        engine::Point centre;
    };
    // What can be tapped now, in drawing order.
    static std::vector<Target> collectTargets();
    // The target nearest to where the cursor stands (placing it first when it stands nowhere yet);
    // nothing when there is nothing to tap.
    const Target* standOn(const std::vector<Target>& targets);
    static const Target* nearest(const std::vector<Target>& targets, const engine::Point& point);
    // The dialog on top of the running screen, or nothing.
    static const engine::Node* topDialog();
    // Where the cursor stands on what is in front now: the screen, or the top dialog (which starts from
    // where it stood on the screen).
    std::optional<engine::Point>& place();
    std::optional<engine::Point> placeNow() const;
    void move(float dx, float dy);
    // A tap at `point`, as a finger of its own would make it.
    static void tapAt(const engine::Point& point);
    // A sideways swipe of `distance` points (negative: to the left) from `from`.
    static void swipe(const engine::Point& from, float distance);
    // Taps the shown button that shows the sheet frame `frame`, when it can be tapped now.
    static void tapButtonShowing(const char* frame);
    // Taps the `nth` (from 1, left to right) colour choice shown now.
    static void tapColourChoice(int nth);

    // Where the cursor stands, design points: on the screen, and on the dialog `dialog_` (only an
    // identity: never followed). A new scene starts without either.
    std::optional<engine::Point> onScreen_;
    std::optional<engine::Point> onDialog_;
    const engine::Node* dialog_ = nullptr;
    const engine::Node* scene_ = nullptr;  // the scene those are on, only an identity too
    bool shown_ = false;
};
