/*
 * Runs the scenes of a program frame by frame from one shared object. Each mainLoop call delivers
 * queued input, drains the main-thread queue, updates the scheduler and the actions, switches
 * scenes if asked, draws, and last drains the autorelease pool. Requests to replace, push or pop a
 * scene only record what is wanted; switchSceneIfNeeded carries them out after the updates, so a
 * scene can ask from its own callback without being left halfway through it. Frame pixels and
 * design points are tied by the scales the resolution policy sets, and drawing and touches both
 * use them through getViewport. Without setRenderer the frames still run but draw nothing.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FreedMemory.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/scheduler/Scheduler.h"
#include "render/ChangedAreaRenderer.h"

namespace engine {

namespace {

// Frame and design both start at this size and return to it in reset, so one design point is then
// one frame pixel.
const Size kDefaultFrameSize(320, 480);

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive main() still reach the scheduler and action manager.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()),
      mainThreadQueue_(std::make_unique<MainThreadQueue>()),
      frameSize_(kDefaultFrameSize),
      requestedDesignSize_(kDefaultFrameSize),
      designSize_(kDefaultFrameSize) {
    FreedMemory::keepLargeBlocksOutOfTheHeap();
}

// ---- Scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: no scene given");
        return;
    }
    // A scene pushed but not yet entered counts as running too: pushScene fills the stack at once,
    // while runningScene_ is set only at the next switch.
    if (runningScene_ || !sceneStack_.empty()) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

// Swaps the top of the stack now, but the old scene lives on in runningScene_ until the next
// switch sends it onExit. Asked twice in one frame, the last request wins: with [A], replacing by
// B and then C leaves [C], and B is never entered.
void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: no scene given");
        return;
    }
    if (sceneStack_.empty()) {
        sceneStack_.emplace_back(scene);
    } else {
        sceneStack_.back() = scene;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scene;
    // switchSceneIfNeeded looks at the maker before nextScene_, so one left from an earlier
    // request would win over this scene.
    nextSceneMaker_ = nullptr;
}

// Takes a function rather than a scene so that the old scene can be let go before the new one is
// built, and the two need not be in memory together. The stack is left alone here; makeNextScene
// pops the old scene and adds the new one.
void Director::replaceScene(std::function<Scene*()> makeScene) {
    if (!makeScene) {
        log("Director::replaceScene: no scene given");
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = nullptr;
    nextSceneMaker_ = std::move(makeScene);
    picturesFirst_.clear();
    // A switch still waiting for its pictures starts over with this one.
    waitingForPictures_ = false;
    picturesReadFirst_.clear();
}

void Director::replaceScene(std::function<Scene*()> makeScene, std::vector<std::string> picturesFirst) {
    replaceScene(std::move(makeScene));
    // Set after the call above, which empties the list.
    picturesFirst_ = std::move(picturesFirst);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: no scene given");
        return;
    }
    sendCleanupToScene_ = false;
    // The covered scene stays below on the stack, and that is how switchSceneIfNeeded knows to
    // send it onExit without cleanup.
    sceneStack_.emplace_back(scene);
    nextScene_ = scene;
    nextSceneMaker_ = nullptr;
}

// With [A, B] on the stack the next scene is A. With [A] alone the end is requested instead, and A
// stays in runningScene_ until the next switch tears it down.
void Director::popScene() {
    if (sceneStack_.empty()) {
        return;
    }
    sceneStack_.pop_back();
    if (sceneStack_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = sceneStack_.back();
}

void Director::end() {
    endRequested_ = true;
}

// Carries out one request a frame at most, in a fixed order: the end comes before a scene still to
// be made, which comes before one already at hand.
void Director::switchSceneIfNeeded() {
    if (endRequested_) {
        endRequested_ = false;
        tearDownScenes();
        ended_ = true;
        return;
    }
    if (nextSceneMaker_) {
        makeNextScene();
        return;
    }
    if (!nextScene_) {
        return;
    }
    // A scene at hand calls off a switch that was waiting for pictures; the old scene is already
    // gone then, so there is no previous one to exit.
    waitingForPictures_ = false;
    picturesReadFirst_.clear();
    RefPtr<Scene> next = std::move(nextScene_);
    // Cleared before the callbacks below, so that a switch asked for in onExit or onEnter is kept
    // for the next frame rather than wiped.
    nextScene_ = nullptr;
    RefPtr<Scene> previous = runningScene_;
    runningScene_ = next;
    // The two are the same when a scene is pushed and popped again within one frame: [A] becomes
    // [A, B] and then [A], and A goes on without any callback.
    if (previous && previous != next) {
        previous->onExit();
        // A scene still on the stack (covered by a push) keeps its state, whatever came after.
        const bool stillStacked =
            std::find(sceneStack_.begin(), sceneStack_.end(), previous) != sceneStack_.end();
        if (!stillStacked) {
            previous->cleanup();
        }
    }
    if (previous != next) {
        ++sceneChanges_;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// Works in two parts that can be frames apart. The first lets go of the old scene and starts
// reading the pictures ahead, and waitingForPictures_ keeps it from running again. The second is
// tried in the same call and then once a frame, and makes the new scene when none of those
// pictures is still being read.
void Director::makeNextScene() {
    TextureCache* textures = TextureCache::getInstance();
    if (!waitingForPictures_) {
        // This reference ends with the block, so the scene can be freed before the pool is drained
        // and the caches are swept.
        if (RefPtr<Scene> previous = std::move(runningScene_)) {
            previous->onExit();
            previous->cleanup();
            if (!sceneStack_.empty() && sceneStack_.back() == previous) {
                sceneStack_.pop_back();
            }
        }
        // The old scene is gone now unless something else holds it; so is what the frame let go of, and
        // then the sheets that only it showed.
        AutoreleasePool::shared().drain();
        SpriteFrameCache::getInstance()->removeUnusedDroppedSheets();
        // Pictures the next scene shows are read again as it draws them; the others keep no pixels.
        textures->releaseIdlePixels();
        SpriteFrameCache::getInstance()->releaseIdleSheetPixels();
        // Comes after the releases above, so that what they freed is given back as well.
        giveBackFreedMemory();
        // When this does not hold, picturesReadFirst_ stays empty and the scene is made in this
        // same call.
        if (holdsSceneSwitchForPictures_ && textures->readsAhead()) {
            for (const std::string& picture : picturesFirst_) {
                // A picture that gives null is left out and does not hold up the switch.
                if (Texture2D* texture = textures->addImageReadAhead(picture)) {
                    picturesReadFirst_.emplace_back(texture);
                }
            }
        }
        picturesFirst_.clear();
        waitingForPictures_ = true;
    }
    for (const RefPtr<Texture2D>& picture : picturesReadFirst_) {
        if (textures->isReadingAhead(picture)) {
            return;  // the next frames come back here; nothing is drawn meanwhile
        }
    }
    waitingForPictures_ = false;
    // Taken out before the call, so that a replaceScene made while the scene is being built stays
    // in place for the next frame.
    const std::function<Scene*()> makeScene = std::move(nextSceneMaker_);
    nextSceneMaker_ = nullptr;
    RefPtr<Scene> next = makeScene();
    // Let go only now: these references hold the textures while makeScene runs.
    picturesReadFirst_.clear();
    // The old scene has already gone, so after a null no scene runs and frames show just the clear
    // colour until another is asked for.
    if (!next) {
        log("Director::replaceScene: the next scene could not be made");
        return;
    }
    sceneStack_.emplace_back(next);
    runningScene_ = next;
    ++sceneChanges_;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// Empties the members into locals first, so that the callbacks find a director without scenes. The
// running scene gets onExit and cleanup; the others on the stack are not on show and get cleanup
// alone.
void Director::tearDownScenes() {
    RefPtr<Scene> running = std::move(runningScene_);
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    nextSceneMaker_ = nullptr;
    picturesFirst_.clear();
    picturesReadFirst_.clear();
    waitingForPictures_ = false;
    std::vector<RefPtr<Scene>> stack;
    stack.swap(sceneStack_);
    if (running) {
        if (running->isRunning()) {
            running->onExit();
        }
        running->cleanup();
    }
    for (auto& scene : stack) {
        // The running scene is usually on the stack as well and has had its cleanup above.
        if (scene != running) {
            scene->cleanup();
        }
    }
}

// ---- Frame and design resolution ----

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    applyResolutionPolicy();
}

// Unlike setFrameSize, keeps the design size as last worked out and fits it whole into the new
// frame, whatever the policy. A 320 x 480 design in an 800 x 960 frame gets min(2.5, 2) = 2, which
// leaves 80 pixels free at the left and at the right.
void Director::resizeFrame(float width, float height) {
    frameSize_ = Size(width, height);
    if (width <= 0 || height <= 0) {
        scaleX_ = scaleY_ = 1;
        return;
    }
    scaleX_ = scaleY_ = std::min(width / designSize_.width, height / designSize_.height);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("Director::setDesignResolutionSize: ignoring a design size of %g x %g", width, height);
        return;
    }
    requestedDesignSize_ = Size(width, height);
    policy_ = policy;
    applyResolutionPolicy();
}

void Director::applyResolutionPolicy() {
    // Starts from the requested size each time, because FixedWidth and FixedHeight overwrite one
    // side of designSize_ and a second call would otherwise build on the first one's result.
    designSize_ = requestedDesignSize_;
    if (frameSize_.width <= 0 || frameSize_.height <= 0) {
        // convertToGL and getVisibleSize divide by the scales, so an empty frame gets 1 rather
        // than 0.
        scaleX_ = scaleY_ = 1;
        return;
    }
    // For a 320 x 480 design in a 640 x 1136 frame these are 2 and about 2.367. ShowAll takes 2
    // and leaves bars of 88 pixels above and below; NoBorder takes 2.367 and runs about 58.7
    // pixels over the left and right edges; ExactFit takes both and stretches the picture.
    const float fitX = frameSize_.width / designSize_.width;
    const float fitY = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            scaleX_ = fitX;
            scaleY_ = fitY;
            break;
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(fitX, fitY);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(fitX, fitY);
            break;
        case ResolutionPolicy::FixedWidth:
            // Whole points: the design height is rounded up so that the frame is covered.
            scaleX_ = scaleY_ = fitX;
            // A 320 wide design in a 750 x 1334 frame has scale 2.34375, and 1334 / 2.34375 =
            // 569.2 becomes 570 points, which reach about 2 pixels past the frame in all.
            designSize_.height = std::ceil(frameSize_.height / scaleX_);
            break;
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_ = fitY;
            designSize_.width = std::ceil(frameSize_.width / scaleY_);
            break;
    }
}

Size Director::getWinSizeInPixels() const {
    return Size(designSize_.width * scaleX_, designSize_.height * scaleY_);
}

// Under NoBorder part of the design area lies outside the frame: with 640 x 1136 pixels at scale
// 2.367 about 270.4 x 480 points of 320 x 480 are seen. The other policies count the whole design
// area as visible.
Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

Point Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        const Size visible = getVisibleSize();
        return Point((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
    }
    return Point(0, 0);
}

// The design area in frame pixels, centred, with y counted from the bottom, so callers flip it
// with the frame's height. The origin is negative where the area runs over the frame, as under
// NoBorder.
Rect Director::getViewport() const {
    const Size pixels = getWinSizeInPixels();
    return Rect((frameSize_.width - pixels.width) / 2, (frameSize_.height - pixels.height) / 2, pixels.width,
                pixels.height);
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0) {
        log("Director::setContentScaleFactor: ignoring %g", factor);
        return;
    }
    contentScaleFactor_ = factor;
}

// Frame pixels count down from the top and design points up from the bottom. In a 640 x 1136 frame
// at scale 2 with 88 pixel bars, (320, 568) gives (160, 240). Nothing is clamped: a touch on the
// top bar at y = 0 gives 524, above a design height of 480.
Point Director::convertToGL(const Point& framePixels) const {
    const Rect viewport = getViewport();
    const float fromBottom = frameSize_.height - framePixels.y;
    return Point((framePixels.x - viewport.origin.x) / scaleX_, (fromBottom - viewport.origin.y) / scaleY_);
}

// The inverse of convertToGL; the two must change together, since setTouchInfo uses one or the
// other to fill in the missing half of a touch.
Point Director::convertToUI(const Point& designPoint) const {
    const Rect viewport = getViewport();
    const float fromBottom = viewport.origin.y + designPoint.y * scaleY_;
    return Point(viewport.origin.x + designPoint.x * scaleX_, frameSize_.height - fromBottom);
}

// The mapping of convertToUI as a matrix, so that a touch meets what is drawn under it. With 88
// pixel bars in a 1136 high frame, design y = 0 lands on 1048 and, at scale 2, y = 480 lands on
// 88.
AffineTransform Director::getRootTransform() const {
    const Rect viewport = getViewport();
    return AffineTransform{scaleX_, 0, 0, -scaleY_, viewport.origin.x, frameSize_.height - viewport.origin.y};
}

// ---- Drawing and timing ----

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(seconds > 0)) {
        log("Director::setAnimationInterval: ignoring %g s", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::stopAnimation() {
    animationStopped_ = true;
}

void Director::startAnimation() {
    animationStopped_ = false;
}

void Director::mainLoop(float dt, bool drawThisFrame) {
    if (!animationStopped_ && !ended_) {
        // A negative step counts as no time. NaN becomes 0 too, because std::max returns its first
        // argument when the comparison fails.
        const float seconds = std::max(0.0f, dt);
        deliverQueuedInput();
        mainThreadQueue_->drain();
        scheduler_->update(seconds);
        actionManager_->update(seconds);
        // Pictures read ahead arrive before the scene that waits for them is made and drawn.
        TextureCache::getInstance()->advanceReadAhead();
        // Before the drawing, so that a scene entered in this frame is also shown in it.
        switchSceneIfNeeded();
        if (drawThisFrame) {
            drawScene();
        }
        // Counts frames that were updated, drawn or not.
        ++totalFrames_;
    }
    // Drained even while the animation is stopped or ended, so that released objects do not pile
    // up.
    AutoreleasePool::shared().drain();
    // Only now are the frame's removed sprites gone, so that a dropped sheet's last users have let go.
    if (SpriteFrameCache::getInstance()->removeUnusedDroppedSheets()) {
        giveBackFreedMemory();
    }
}

void Director::giveBackFreedMemory() {
    if (renderer_) {
        // The renderer lets go of its destroyed textures first, so that their memory is part of
        // what is returned.
        renderer_->freeDestroyedTextures();
    }
    FreedMemory::returnToSystem();
}

// The renderer is not owned, and frameDrawing_ keeps a reference to it, so it must stay alive
// until another one or null is set here. The new ChangedAreaRenderer knows no last frame, so
// nothing is compared with what an earlier renderer showed.
void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    frameDrawing_ = renderer ? std::make_unique<ChangedAreaRenderer>(*renderer) : nullptr;
}

void Director::drawScene() {
    if (renderChangedAreas()) {
        renderer_->presentAreas(getChangedAreas());
    }
}

// Neither this nor renderChangedAreas presents: that is left to the caller, as drawScene does.
// This one draws the whole picture even when nothing changed, which suits a caller that reads the
// pixels back.
void Director::renderScene() {
    drawFrame(true);
}

bool Director::renderChangedAreas() {
    return drawFrame(false);
}

const std::vector<Rect>& Director::getChangedAreas() const {
    // Lets a reference be returned when no renderer is set.
    static const std::vector<Rect> none;
    return frameDrawing_ ? frameDrawing_->getChangedAreas() : none;
}

void Director::forgetDrawnFrame() {
    if (frameDrawing_) {
        frameDrawing_->forgetLastFrame();
    }
}

// False means there is nothing new to present: no renderer, a switch waiting for its pictures, a
// picture not read yet, or a frame equal to the last.
bool Director::drawFrame(bool whole) {
    if (!renderer_) {
        return false;
    }
    ChangedAreaRenderer& renderer = *frameDrawing_;
    if (waitingForPictures_) {
        return false;  // the screen keeps the old scene's last picture until the next one is made
    }
    TextureCache* textures = TextureCache::getInstance();
    // A frame of changed areas may stay unshown: one that meets a picture not read yet is, and the
    // screen keeps the last one until the picture is in. A whole frame is asked for to be read back.
    textures->setDefersReads(!whole && textures->readsAhead());
    // Takes away a miss noted before this frame, so that the check after the visit speaks of this
    // frame alone.
    textures->takeMissedPicture();
    renderer.beginFrame();
    renderer.clear(clearColor_);
    if (runningScene_) {
        // Whole pixels, each edge rounded to the nearest: exactly the pixels whose centres lie in the
        // design area, which are the ones a picture covering the area fills. Rounding outwards would
        // leave a column open beside a fractional edge that the scene's background does not fill,
        // showing whatever reaches past the area there as a thin sliver.
        const Rect viewport = getViewport();
        // The clamps matter where the viewport runs over the frame: an origin of -58.7 becomes 0.
        const float left = std::max(0.0f, std::round(viewport.origin.x));
        const float bottom = std::max(0.0f, std::round(viewport.origin.y));
        const float right = std::min(frameSize_.width, std::round(viewport.origin.x + viewport.size.width));
        const float top = std::min(frameSize_.height, std::round(viewport.origin.y + viewport.size.height));
        // False when the design area fills the frame, and then no clip is needed. The clip counts
        // y from the top, hence the frame's height minus `top`: edges 88 and 1048 in a 640 x 1136
        // frame give the rectangle (0, 88, 640, 960).
        const bool barsShow = left > 0 || bottom > 0 || right < frameSize_.width || top < frameSize_.height;
        if (barsShow) {
            // Whatever reaches past the design area must not paint over the bars.
            renderer.pushClip(Rect(left, frameSize_.height - top, right - left, top - bottom));
        }
        runningScene_->visit(renderer, getRootTransform());
        if (barsShow) {
            renderer.popClip();
        }
    }
    // Switched off before either return below, so that reads outside this drawing are not put off.
    textures->setDefersReads(false);
    if (textures->takeMissedPicture()) {
        renderer.abandonFrame();
        return false;
    }
    return renderer.finishFrame(whole);
}

// ---- Input ----

void Director::queueTouchBegan(int id, float framePixelX, float framePixelY) {
    queuedInput_.push_back({InputKind::TouchBegan, id, Point(framePixelX, framePixelY)});
}

void Director::queueTouchMoved(int id, float framePixelX, float framePixelY) {
    queuedInput_.push_back({InputKind::TouchMoved, id, Point(framePixelX, framePixelY)});
}

void Director::queueTouchEnded(int id, float framePixelX, float framePixelY) {
    queuedInput_.push_back({InputKind::TouchEnded, id, Point(framePixelX, framePixelY)});
}

void Director::queueTouchCancelled(int id, float framePixelX, float framePixelY) {
    queuedInput_.push_back({InputKind::TouchCancelled, id, Point(framePixelX, framePixelY)});
}

void Director::queueTouchAtPoint(TouchPhase phase, int id, const Point& designPoint) {
    // Indexed by the phase's value, so the order here must follow that of TouchPhase.
    static constexpr InputKind kinds[] = {InputKind::TouchBegan, InputKind::TouchMoved, InputKind::TouchEnded,
                                          InputKind::TouchCancelled};
    // The last value marks the point as design points, though it travels in the field framePixels;
    // setTouchInfo tells the two apart by it.
    queuedInput_.push_back({kinds[static_cast<int>(phase)], id, designPoint, true});
}

void Director::queueKeyBack() {
    queuedInput_.push_back({InputKind::KeyBack, 0, Point()});
}

void Director::queueKeyMenu() {
    queuedInput_.push_back({InputKind::KeyMenu, 0, Point()});
}

void Director::deliverQueuedInput() {
    // Handlers may queue more (a test harness, say): those wait for the next frame.
    std::vector<QueuedInput> batch;
    batch.swap(queuedInput_);
    for (const QueuedInput& input : batch) {
        switch (input.kind) {
            case InputKind::KeyBack:
                keypadDispatcher_->dispatchBack();
                break;
            case InputKind::KeyMenu:
                keypadDispatcher_->dispatchMenu();
                break;
            default:
                deliverTouch(input);
                break;
        }
    }
}

// Keeps one Touch object for each finger id from its start to its end, so that handlers get the
// same object throughout. Entries are erased before the end or cancel is dispatched, so that a
// handler that calls reset finds the list in order; the local reference keeps the touch alive
// meanwhile.
void Director::deliverTouch(const QueuedInput& input) {
    auto active = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                               [&](const auto& entry) { return entry.first == input.id; });
    if (input.kind == InputKind::TouchBegan) {
        if (active != activeTouches_.end()) {
            // The host lost the end of this finger: finish it before starting afresh.
            RefPtr<Touch> stale = active->second;
            activeTouches_.erase(active);
            touchDispatcher_->touchCancelled(stale);
        }
        RefPtr<Touch> touch(Touch::create(input.id));
        setTouchInfo(*touch, input);
        activeTouches_.emplace_back(input.id, touch);
        touchDispatcher_->touchBegan(touch);
        return;
    }
    if (active == activeTouches_.end()) {
        return;  // a move or end of a finger that never went down here
    }
    RefPtr<Touch> touch = active->second;
    setTouchInfo(*touch, input);
    if (input.kind == InputKind::TouchMoved) {
        touchDispatcher_->touchMoved(touch);
        return;
    }
    activeTouches_.erase(std::find_if(activeTouches_.begin(), activeTouches_.end(),
                                      [&](const auto& entry) { return entry.first == input.id; }));
    if (input.kind == InputKind::TouchEnded) {
        touchDispatcher_->touchEnded(touch);
    } else {
        touchDispatcher_->touchCancelled(touch);
    }
}

// Fills in both positions of the touch, design point first and frame pixels second, working out
// whichever one the input did not bring.
void Director::setTouchInfo(Touch& touch, const QueuedInput& input) const {
    if (input.inDesignPoints) {
        touch.setTouchInfo(input.framePixels, convertToUI(input.framePixels));
    } else {
        touch.setTouchInfo(convertToGL(input.framePixels), input.framePixels);
    }
}

// ---- Reset ----

void Director::reset() {
    // The scenes go first, so that their onExit and cleanup still find the scheduler, actions and
    // dispatchers at work; the calls below remove whatever is left over.
    tearDownScenes();
    endRequested_ = false;
    // mainLoop does nothing but release memory while this is set, so a new run needs it cleared.
    ended_ = false;
    sendCleanupToScene_ = false;
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(true);
    keypadDispatcher_->removeAllDelegates();
    mainThreadQueue_->clear();
    queuedInput_.clear();
    activeTouches_.clear();
    // Drained after the lists above are emptied, so that what they let go of into the pool goes
    // too.
    AutoreleasePool::shared().drain();

    frameSize_ = kDefaultFrameSize;
    requestedDesignSize_ = kDefaultFrameSize;
    designSize_ = kDefaultFrameSize;
    policy_ = ResolutionPolicy::ShowAll;
    scaleX_ = scaleY_ = 1;
    contentScaleFactor_ = 1;
    // Also drops frameDrawing_ and the last frame it kept; setRenderer must be called again before
    // anything is drawn.
    setRenderer(nullptr);
    animationInterval_ = 1.0 / 60;
    animationStopped_ = false;
    clearColor_ = Color4B{0, 0, 0, 255};
    totalFrames_ = 0;
    sceneChanges_ = 0;
    holdsSceneSwitchForPictures_ = false;
}

}  // namespace engine
