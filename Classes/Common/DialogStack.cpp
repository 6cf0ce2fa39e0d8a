/*
 * Keeps three lists for a screen: dialogs open in order, dialogs still playing their way out, and
 * openings waiting for a clear screen. When close, leave or prune empties the open list,
 * becameClear switches the screen on and runs the waiting openings. A registry of all living
 * stacks serves the static lookups and the single touch filter, which asks each stack's admits.
 * Since dialogs can also leave the scene by themselves, prune runs every frame and at the start of
 * open, whenClear and back, before these judge what is open.
 */
#include "Common/DialogStack.h"

#include <algorithm>

#include "engine/input/TouchDispatcher.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kPruneKey = "dialogStackPrune";

// Bare pointers: the constructor adds a stack and the destructor takes it out, so no entry
// outlives its stack.
std::vector<DialogStack*>& liveStacks() {
    static std::vector<DialogStack*> stacks;
    return stacks;
}

// A node lies in itself; a null node or ancestor gives false.
bool lies(const engine::Node* node, const engine::Node* ancestor) {
    for (; node; node = node->getParent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

// Visibility is tested before the match, so a hidden `root` counts as hidden too; nodes above
// `root` are not looked at.
bool shownUpTo(const engine::Node* node, const engine::Node* root) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
        if (node == root) {
            return true;
        }
    }
    return false;
}

// One filter for every screen: a touch delegate takes touches when no stack refuses it.
bool admittedEverywhere(const engine::TouchDelegate* delegate) {
    for (const DialogStack* stack : liveStacks()) {
        if (!stack->admits(delegate)) {
            return false;
        }
    }
    return true;
}

// Visits a parent before its children and goes on below hidden or disabled nodes, because each
// candidate checks its own chain with shownUpTo. A menu item counts only when its direct parent is
// an enabled menu.
void collectTargets(engine::Node* node, engine::Node* root, std::vector<engine::Node*>& targets) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
        if (item->isEnabled() && menu && menu->isEnabled() && shownUpTo(item, root)) {
            targets.push_back(item);
        }
    } else if (auto* widget = dynamic_cast<engine::Widget*>(node)) {
        if (widget->isTouchEnabled() && widget->isEnabled() && shownUpTo(widget, root)) {
            targets.push_back(widget);
        }
    }
    for (const auto& child : node->getChildren()) {
        collectTargets(child.get(), root, targets);
    }
}

}  // namespace

// `screen` is not retained and its scheduled callback captures `this`, so the stack has to stay
// alive as long as the screen runs that callback.
DialogStack::DialogStack(engine::Node* screen, LiveSwitch setLive, BackKey back)
    : screen_(screen), setLive_(std::move(setLive)), back_(std::move(back)) {
    liveStacks().push_back(this);
    engine::Director::getInstance()->getTouchDispatcher()->setFilter(&admittedEverywhere);
    // A dialog that leaves its scene without saying so is still noticed within a frame.
    screen_->schedule([this](float) { prune(); }, kPruneKey);
}

DialogStack::~DialogStack() {
    auto& stacks = liveStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

DialogStack* DialogStack::running() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    for (DialogStack* stack : liveStacks()) {
        // A screen that is in no scene yet has a null scene(), which would match a null running
        // scene without the first test.
        if (scene && stack->scene() == scene) {
            return stack;
        }
    }
    return nullptr;
}

// Searches only the open lists: a dialog that is already leaving is not found, so dismiss takes it
// straight off its parent and a second dismissAnimated does nothing.
DialogStack* DialogStack::holding(const engine::Node* dialog) {
    for (DialogStack* stack : liveStacks()) {
        const auto& open = stack->open_;
        if (std::any_of(open.begin(), open.end(), [&](const Entry& e) { return e.dialog.get() == dialog; })) {
            return stack;
        }
    }
    return nullptr;
}

DialogStack* DialogStack::around(const engine::Node* node) {
    const engine::Node* root = node;
    while (root && root->getParent()) {
        root = root->getParent();
    }
    for (DialogStack* stack : liveStacks()) {
        if (root && stack->scene() == root) {
            return stack;
        }
    }
    return nullptr;
}

void DialogStack::dismiss(engine::Node* dialog) {
    if (!dialog) {
        return;
    }
    if (DialogStack* stack = holding(dialog)) {
        stack->close(dialog);
        return;
    }
    // The dialog may be running the code that dismisses it, and removal may drop the last other
    // reference; this one lasts until the pool is drained.
    dialog->retain();
    dialog->removeFromParentAndCleanup(true);
    dialog->autorelease();
}

void DialogStack::dismissAnimated(engine::Node* dialog) {
    if (DialogStack* stack = holding(dialog)) {
        stack->leave(dialog);
    }
}

engine::Node* DialogStack::scene() const {
    return screen_->getParent();
}

bool DialogStack::open(engine::Node* dialog, int tag, int zOrder) {
    // Forgets dialogs that left by another way first, or their tags would still count as open and
    // block this one.
    prune();
    engine::Node* holder = scene();
    if (!dialog || !holder || isOpen(tag)) {
        return false;
    }
    if (engine::Node* below = top()) {
        // Each dialog opens at no less than the z of the one below, so comparing with the top is
        // enough: over a top at 10, a requested 5 becomes 10.
        zOrder = std::max(zOrder, below->getZOrder());
    }
    // Listed before it enters: a dialog may close from its own onEnter (nothing left to ask for).
    const bool first = open_.empty();
    open_.push_back(Entry{engine::RefPtr<engine::Node>(dialog), tag});
    // The screen goes off before the dialog enters. If the dialog closes itself in onEnter, close
    // switches the screen on again; in the opposite order it would stay off with nothing open.
    if (first) {
        setLive_(false);
    }
    holder->addChild(dialog, zOrder, tag);
    return true;
}

void DialogStack::erase(engine::Node* dialog) {
    open_.erase(
        std::remove_if(open_.begin(), open_.end(), [&](const Entry& e) { return e.dialog.get() == dialog; }),
        open_.end());
}

void DialogStack::close(engine::Node* dialog) {
    if (!dialog) {
        return;
    }
    // Closing a dialog that is already leaving while nothing is open must not report the screen
    // clear a second time.
    const bool wasOpen = !open_.empty();
    dialog->retain();
    erase(dialog);
    leaving_.erase(std::remove_if(leaving_.begin(), leaving_.end(),
                                  [&](const engine::RefPtr<engine::Node>& n) { return n.get() == dialog; }),
                   leaving_.end());
    if (dialog->getParent()) {
        dialog->removeFromParentAndCleanup(true);
    }
    dialog->autorelease();
    if (wasOpen && open_.empty()) {
        becameClear();
    }
}

void DialogStack::leave(engine::Node* dialog) {
    if (!holding(dialog) || holding(dialog) != this) {
        return;
    }
    erase(dialog);
    leaving_.emplace_back(dialog);
    if (open_.empty()) {
        becameClear();
    }
}

// Only open dialogs hold `opening` back, not leaving ones. The prune may first run older waiting
// openings, and if one of them opens a dialog, this one joins the queue.
void DialogStack::whenClear(std::function<void()> opening) {
    prune();
    if (open_.empty()) {
        opening();
        return;
    }
    waiting_.push_back(std::move(opening));
}

void DialogStack::becameClear() {
    setLive_(true);
    // Stops as soon as an opening puts up a dialog: if A and B wait and A opens one, B stays
    // queued until that dialog has gone.
    while (open_.empty() && !waiting_.empty()) {
        // Taken out of the queue before it runs, because the opening may call back into this stack
        // and change `waiting_`, or be run twice.
        std::function<void()> opening = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        opening();
    }
}

bool DialogStack::back() {
    prune();
    engine::Node* shown = top();
    if (!shown) {
        // A dialog still sliding away takes the key with it: the player answered it already.
        return !leaving_.empty();
    }
    // The callback may close the dialog, so a reference is held until it returns.
    engine::RefPtr<engine::Node> keep(shown);
    back_(shown);
    return true;
}

void DialogStack::prune() {
    leaving_.erase(std::remove_if(leaving_.begin(), leaving_.end(),
                                  [](const engine::RefPtr<engine::Node>& n) { return !n->getParent(); }),
                   leaving_.end());
    // Without this test, the call made every frame would switch an already clear screen on again
    // and again.
    const bool wasOpen = !open_.empty();
    engine::Node* holder = scene();
    open_.erase(std::remove_if(open_.begin(), open_.end(),
                               [&](const Entry& e) { return e.dialog->getParent() != holder; }),
                open_.end());
    if (wasOpen && open_.empty()) {
        becameClear();
    }
}

engine::Node* DialogStack::top() const {
    return open_.empty() ? nullptr : open_.back().dialog.get();
}

bool DialogStack::empty() const {
    return open_.empty();
}

int DialogStack::size() const {
    return static_cast<int>(open_.size());
}

engine::Node* DialogStack::dialogWithTag(int tag) const {
    for (const Entry& entry : open_) {
        if (entry.tag == tag) {
            return entry.dialog.get();
        }
    }
    return nullptr;
}

// A copy, so the caller can close dialogs while walking it; the pointers are not retained.
std::vector<engine::Node*> DialogStack::dialogs() const {
    std::vector<engine::Node*> shown;
    for (const Entry& entry : open_) {
        shown.push_back(entry.dialog.get());
    }
    return shown;
}

bool DialogStack::owns(const engine::Node* node) const {
    const auto isNode = [node](const engine::RefPtr<engine::Node>& held) { return held.get() == node; };
    return std::any_of(open_.begin(), open_.end(), [&](const Entry& e) { return isNode(e.dialog); }) ||
           std::any_of(leaving_.begin(), leaving_.end(), isNode);
}

std::vector<engine::Node*> DialogStack::topTargets() const {
    engine::Node* shown = top();
    return shown ? pressableIn(shown) : std::vector<engine::Node*>();
}

std::vector<engine::Node*> DialogStack::pressableIn(engine::Node* root) {
    std::vector<engine::Node*> targets;
    collectTargets(root, root, targets);
    return targets;
}

bool DialogStack::admits(const engine::TouchDelegate* delegate) const {
    const auto* node = dynamic_cast<const engine::Node*>(delegate);
    if (!node) {
        return true;
    }
    // Checked before the test for an empty `open_`, since a dialog can still be sliding away when
    // nothing else is open.
    for (const auto& gone : leaving_) {
        if (lies(node, gone.get())) {
            return false;
        }
    }
    if (open_.empty() || !lies(node, scene())) {
        return true;
    }
    return lies(node, top());
}
