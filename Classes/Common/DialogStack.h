#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
class Node;
class TouchDelegate;
}  // namespace engine

// What is open over one screen (the main menu or the game screen): its dialogs in the order they
// opened, the last one on top. Only the top dialog takes touches (everything else in the screen's scene
// is refused by the touch dispatcher's filter, the promotion icon and the screen's buttons included),
// the back key closes the top one, and the screen itself is live only while nothing is open: it is
// switched off when the first dialog opens and on again when the last one has gone. At most one dialog
// of each tag is open at a time, and a dialog that comes while others are open goes on top of them; one
// that must not interrupt (the automatic rating prompt) waits with `whenClear`.
//
// A dialog leaves in one of two ways: `close` takes it off the scene at once; `leave` lets it play its
// way out (a slide) while it already counts as gone: it takes no touches, and the screen goes live at
// once when nothing else is open. Either way it lives to the end of the frame. Main thread only.
class DialogStack {
public:
    // Switches the screen's play, touches and menus on (true) or off (false).
    using LiveSwitch = std::function<void(bool live)>;
    // Closes `top` as its own close button would (the back key's part).
    using BackKey = std::function<void(engine::Node* top)>;

    // `screen` is the layer whose scene holds the dialogs.
    DialogStack(engine::Node* screen, LiveSwitch setLive, BackKey back);
    ~DialogStack();
    DialogStack(const DialogStack&) = delete;
    DialogStack& operator=(const DialogStack&) = delete;

    // The stack of the running scene's screen; nothing when that scene has none (splash, daily bonus).
    static DialogStack* running();
    // The stack that lists `dialog` as open, or nothing.
    static DialogStack* holding(const engine::Node* dialog);
    // The stack of the screen whose scene `node` lies in, or nothing.
    static DialogStack* around(const engine::Node* node);
    // The screen whose dialogs these are.
    engine::Node* screen() const { return screen_; }
    // `dialog` is done: closed through the stack that lists it, or just taken off its parent.
    static void dismiss(engine::Node* dialog);
    // `dialog` plays its way out: see `leave`; nothing when no stack lists it.
    static void dismissAnimated(engine::Node* dialog);

    // Adds `dialog` to the screen's scene under `tag`, drawn over every open dialog (its z is raised
    // to theirs when lower). False, and nothing added, without a dialog or a scene, or while a dialog
    // with this tag is open.
    bool open(engine::Node* dialog, int tag, int zOrder);
    // Takes `dialog` off the scene and out of the stack; the screen goes live when it was the last.
    void close(engine::Node* dialog);
    // Takes `dialog` out of the stack but leaves it in the scene to finish its exit (it removes itself).
    void leave(engine::Node* dialog);
    // Runs `opening` now when nothing is open, or else once, as soon as the last open dialog has gone.
    void whenClear(std::function<void()> opening);
    // The back key: closes the top dialog through the screen's BackKey; false when nothing is open
    // (a dialog still playing its way out takes the key and does nothing more).
    bool back();

    // The top dialog, or nothing.
    engine::Node* top() const;
    bool empty() const;
    int size() const;
    // The open dialog with `tag`, or nothing.
    engine::Node* dialogWithTag(int tag) const;
    bool isOpen(int tag) const { return dialogWithTag(tag) != nullptr; }
    // The open dialogs, bottom to top.
    std::vector<engine::Node*> dialogs() const;
    // Whether `node` is one of this stack's dialogs, open or still playing its way out.
    bool owns(const engine::Node* node) const;
    // What a player can press on the top dialog, in drawing order: the shown, enabled menu items of its
    // enabled menus, and its shown, enabled widgets that take touches (layout buttons and the like).
    // Empty when nothing is open.
    std::vector<engine::Node*> topTargets() const;
    // The same for everything under `root` (a screen with nothing open over it), in drawing order.
    static std::vector<engine::Node*> pressableIn(engine::Node* root);
    // Whether `delegate` may take touches now: yes, unless it lies in this screen's scene outside the
    // top dialog, or inside a dialog that is leaving.
    bool admits(const engine::TouchDelegate* delegate) const;

private:
    struct Entry {
        engine::RefPtr<engine::Node> dialog;
        int tag;
    };
    engine::Node* scene() const;
    // Forgets dialogs that left the scene by another way, and leaving ones that are gone.
    void prune();
    void erase(engine::Node* dialog);
    void becameClear();

    engine::Node* screen_;
    LiveSwitch setLive_;
    BackKey back_;
    std::vector<Entry> open_;
    std::vector<engine::RefPtr<engine::Node>> leaving_;
    std::vector<std::function<void()>> waiting_;
};
