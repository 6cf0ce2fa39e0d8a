/*
 * Checks how touches and keys travel from the director's queue through the dispatchers to layers.
 * A test queues events, runs a frame to deliver them, and compares the log that its probe layers
 * share, so one comparison covers both who was called and in which order. Callbacks let a probe
 * remove or add layers in the middle of a dispatch, the case where a dispatcher most easily calls
 * something that is gone. The last test covers the filter that limits which delegates are
 * admitted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// A layer that logs every touch and key it gets; `claims` decides what ccTouchBegan returns and
// `onBegan` lets a test act from inside the dispatch.
class ProbeLayer : public Layer {
public:
    // The layer comes back autoreleased, so the caller has to add it to a scene or hold it in a
    // RefPtr to keep it. The log is only borrowed and must outlive the layer's last event.
    static ProbeLayer* create(std::string name, std::vector<std::string>* log) {
        auto* layer = new ProbeLayer(std::move(name), log);
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool ccTouchBegan(Touch* touch, Event*) override {
        log_->push_back(name_ + " began");
        lastLocation = touch->getLocation();
        // Runs after the entry is logged and before `claims` is read. A callback may remove this
        // very layer from its parent, so the dispatcher has to keep the layer alive until this
        // method has returned.
        if (onBegan) {
            onBegan();
        }
        return claims;
    }
    void ccTouchMoved(Touch*, Event*) override { log_->push_back(name_ + " moved"); }
    void ccTouchEnded(Touch* touch, Event*) override {
        log_->push_back(name_ + " ended");
        lastLocation = touch->getLocation();
    }
    void ccTouchCancelled(Touch*, Event*) override { log_->push_back(name_ + " cancelled"); }
    void keyBackClicked() override {
        log_->push_back(name_ + " back");
        if (onBack) {
            onBack();
        }
    }
    void keyMenuClicked() override { log_->push_back(name_ + " menu"); }

    bool claims = true;
    std::function<void()> onBegan;
    std::function<void()> onBack;
    Point lastLocation;

private:
    ProbeLayer(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace

// The frame has 640 x 960 pixels and the design 320 x 480 points, so two pixels make one point in
// both directions. The scene is running before a test body starts.
class TouchDispatcherTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        director().setFrameSize(640, 960);
        director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
        scene_ = Scene::create();
        runScene(scene_);
    }
    ProbeLayer* addLayer(const std::string& name, int priority, bool swallows, bool claims = true) {
        ProbeLayer* layer = ProbeLayer::create(name, &log_);
        layer->claims = claims;
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        layer->setTouchEnabled(true);
        // Added last on purpose: the scene is already running, so entering it registers the layer,
        // and by then priority, swallowing and the enabled flag are set.
        scene_->addChild(layer);
        return layer;
    }
    // A whole tap of finger 0 at frame pixels (x, y), delivered in one frame.
    void tap(float x = 100, float y = 100) {
        // The three events wait in the queue and are delivered in this order by the single frame
        // below. The finger moves two pixels, one point, at each step.
        director().queueTouchBegan(0, x, y);
        director().queueTouchMoved(0, x + 2, y);
        director().queueTouchEnded(0, x + 4, y);
        runFrames(1);
    }

    RefPtr<Scene> scene_;
    std::vector<std::string> log_;
};

// The layers are added in a different order from the one expected, so priority alone decides. menu
// claims without swallowing and lets the touch through to group; group claims and swallows, so the
// layer at 0 never hears of it, not even its moves.
TEST_F(TouchDispatcherTest, LowerPrioritiesComeFirstAndSwallowingStopsTheRest) {
    addLayer("layer", 0, true);
    addLayer("menu", TouchDispatcher::kMenuPriority, false);
    addLayer("group", -127, true);
    tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"menu began", "group began", "menu moved", "group moved",
                                              "menu ended", "group ended"}));
}

// `declines` is set to swallow but returns false, and so the touch goes on: swallowing takes
// effect only together with a claim. Having declined, it gets neither the move nor the end.
TEST_F(TouchDispatcherTest, OnlyClaimersGetTheRestOfATouch) {
    addLayer("declines", -10, true, false);
    addLayer("watcher", 0, false);
    addLayer("below", 5, true);
    tap();
    EXPECT_EQ(log_,
              (std::vector<std::string>{"declines began", "watcher began", "below began", "watcher moved",
                                        "below moved", "watcher ended", "below ended"}));
}

// dialog was added after board, so it is asked first and swallows the touch. A layer opened on top
// thus covers the older ones without needing a priority of its own.
TEST_F(TouchDispatcherTest, AmongEqualPrioritiesTheNewestComesFirst) {
    addLayer("board", 0, false);
    addLayer("dialog", 0, true);
    director().queueTouchBegan(0, 1, 1);
    runFrames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"dialog began"}));
}

TEST_F(TouchDispatcherTest, TouchesArriveInDesignPoints) {
    ProbeLayer* layer = addLayer("layer", 0, true);
    director().queueTouchBegan(0, 100, 900);  // frame pixels from the top-left, 2 pixels a point
    runFrames(1);
    // Design points count from the bottom left: x is 100 / 2 = 50 and y is (960 - 900) / 2 = 30.
    // In the same way the top right pixel (640, 0) below becomes (320, 480).
    EXPECT_EQ(layer->lastLocation, Point(50, 30));
    director().queueTouchEnded(0, 640, 0);
    runFrames(1);
    EXPECT_EQ(layer->lastLocation, Point(320, 480));
    // Moves and ends of fingers that never went down go nowhere.
    log_.clear();
    director().queueTouchEnded(3, 1, 1);
    runFrames(1);
    EXPECT_TRUE(log_.empty());
}

// The newcomer is registered at -1, ahead of the others, and still misses the touch during which
// it was added. The first layer did claim that touch, but gets no move or end since it switched
// itself off. On the second tap the newcomer leads and only it and the third layer answer.
TEST_F(TouchDispatcherTest, RegistrationChangesDuringDispatchTakeEffectSafely) {
    ProbeLayer* first = addLayer("first", 0, false);
    ProbeLayer* second = addLayer("second", 1, false);
    ProbeLayer* third = addLayer("third", 2, false);
    // The first removes the second (which must not hear this touch) and itself, and adds a newcomer
    // (which only hears the next touch).
    ProbeLayer* newcomer = ProbeLayer::create("newcomer", &log_);
    // The newcomer is never added to the scene, so this reference keeps it alive through the
    // frames.
    RefPtr<ProbeLayer> keepNewcomer(newcomer);
    first->onBegan = [&] {
        second->removeFromParent();
        first->setTouchEnabled(false);
        director().getTouchDispatcher()->addTargetedDelegate(newcomer, -1, false);
    };
    tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"first began", "third began", "third moved", "third ended"}));
    log_.clear();
    first->onBegan = nullptr;
    tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"newcomer began", "third began", "newcomer moved",
                                              "third moved", "newcomer ended", "third ended"}));
    // The newcomer was registered by hand and has no parent to leave, so it is unregistered by
    // hand too, before its reference goes.
    director().getTouchDispatcher()->removeDelegate(newcomer);
    (void)third;
}

// The callback drops the scene's hold on the layer while that layer's own method is still running.
// The live object count returns to the baseline after the frame, so whatever kept the layer alive
// during the call has let go of it again.
TEST_F(TouchDispatcherTest, ALayerDestroyedByItsOwnTouchHandlerIsSafe) {
    const std::size_t baseline = Ref::liveObjectCount();
    ProbeLayer* doomed = addLayer("doomed", 0, true);
    doomed->onBegan = [doomed] { doomed->removeFromParent(); };
    tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"doomed began"})) << "a removed claimer hears nothing more";
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}

// Registration needs both conditions, enabled and in the running scene, and ends as soon as either
// fails. Each is switched on and off in turn here. The RefPtr keeps the layer usable after it
// leaves the scene.
TEST_F(TouchDispatcherTest, LayersTakeTouchesOnlyWhileRunningAndEnabled) {
    TouchDispatcher* dispatcher = director().getTouchDispatcher();
    RefPtr<ProbeLayer> layer = ProbeLayer::create("layer", &log_);
    layer->setTouchEnabled(true);
    EXPECT_FALSE(dispatcher->isRegistered(layer));
    scene_->addChild(layer);
    EXPECT_TRUE(dispatcher->isRegistered(layer));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher->isRegistered(layer));
    layer->setTouchEnabled(true);
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(layer));
    tap();
    EXPECT_TRUE(log_.empty());
}

// Both begins carry finger 0 with no end between them. The first gesture is closed by a cancel
// before the second starts, so a layer never holds two gestures of one finger.
TEST_F(TouchDispatcherTest, ANewTouchOnABusyFingerCancelsTheOldOne) {
    addLayer("layer", 0, true);
    director().queueTouchBegan(0, 1, 1);
    director().queueTouchBegan(0, 2, 2);
    runFrames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"layer began", "layer cancelled", "layer began"}));
}

// Keys go out in the order in which the layers were added, menu before dialog, the reverse of
// touches at equal priority, and no layer stops them for the next. deaf never enabled the keypad
// and off is in no scene, so neither hears anything.
TEST_F(TouchDispatcherTest, BackAndMenuKeysReachEveryRunningLayerThatEnabledThem) {
    ProbeLayer* menu = ProbeLayer::create("menu", &log_);
    menu->setKeypadEnabled(true);
    scene_->addChild(menu);
    ProbeLayer* dialog = ProbeLayer::create("dialog", &log_);
    dialog->setKeypadEnabled(true);
    scene_->addChild(dialog);
    ProbeLayer* deaf = ProbeLayer::create("deaf", &log_);
    scene_->addChild(deaf);
    RefPtr<ProbeLayer> offScene = ProbeLayer::create("off", &log_);
    offScene->setKeypadEnabled(true);

    director().queueKeyBack();
    director().queueKeyMenu();
    runFrames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"menu back", "dialog back", "menu menu", "dialog menu"}));

    // The menu closes the dialog from its back key: the dialog hears nothing more.
    log_.clear();
    // Removes a layer that is still due to hear the same key. The dispatcher must check before
    // each call whether its target is still registered.
    menu->onBack = [&] { dialog->removeFromParent(); };
    director().queueKeyBack();
    runFrames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"menu back"}));
    EXPECT_FALSE(director().getKeypadDispatcher()->isRegistered(dialog));
}

// ---- The dispatcher's filter (a modal overlay admits only its own delegates) ----

TEST_F(TouchDispatcherTest, AFilteredDelegateGetsNoNewTouchAndLosesTheOneItHolds) {
    // Both have priority 0, so `over`, the newer one, comes first whenever both are admitted.
    ProbeLayer* under = addLayer("under", 0, false);
    ProbeLayer* over = addLayer("over", 0, false);
    TouchDispatcher* dispatcher = director().getTouchDispatcher();
    dispatcher->setFilter([over](const TouchDelegate* d) { return d == over; });
    tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"over began", "over moved", "over ended"}));

    // Admitted when the touch began, refused before it ended: the gesture is cancelled, not ended.
    log_.clear();
    // No filter means that each delegate is admitted, so both layers claim the touch that begins
    // now.
    dispatcher->setFilter(nullptr);
    director().queueTouchBegan(0, 100, 100);
    runFrames(1);
    // Changed while the finger is down. `over` is still admitted and gets its normal end; `under`
    // gets a cancel, which lets it drop the gesture without acting on it.
    dispatcher->setFilter([under](const TouchDelegate* d) { return d != under; });
    director().queueTouchEnded(0, 100, 100);
    runFrames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"over began", "under began", "over ended", "under cancelled"}));
    EXPECT_FALSE(dispatcher->admits(under));
    dispatcher->setFilter(nullptr);
    EXPECT_TRUE(dispatcher->admits(under));
}
