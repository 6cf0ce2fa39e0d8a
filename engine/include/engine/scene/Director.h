#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class ChangedAreaRenderer;
class KeypadDispatcher;
class MainThreadQueue;
class Renderer;
class Scene;
class Scheduler;
class Texture2D;
class Touch;
class TouchDispatcher;

// How the design resolution is fitted into the frame.
enum class ResolutionPolicy {
    ExactFit,     // stretch both ways to fill the frame (may distort)
    NoBorder,     // one scale that fills the frame, cropping the overflow
    ShowAll,      // one scale that shows the whole design area, letter-boxed
    FixedWidth,   // the design width fills the frame width; the design height follows the frame
    FixedHeight,  // the design height fills the frame height; the design width follows the frame
};

// The phases of a finger on the screen.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The one director: owns the scene stack, the frame loop and the engine's shared per-frame services
// (scheduler, actions, touch and key dispatch, the main-thread queue), and maps the design
// resolution onto the frame. Main thread only, except where a function says otherwise.
class Director {
public:
    // The director of the process (created on first use, never destroyed).
    static Director* getInstance();

    // ---- Scenes ----
    // Shows `scene` as the first scene (from the next frame).
    void runWithScene(Scene* scene);
    // Replaces the running scene with `scene` at the next frame; the old one exits and is cleaned up.
    void replaceScene(Scene* scene);
    // Replaces the running scene at the next frame with the scene `makeScene` builds then, after the
    // old one has exited, been cleaned up and let go of, and what only it held (pictures it dropped,
    // sheets nothing shows any more) has been freed, and the cached pictures nothing shows have let go of
    // their pixels (read again when next drawn): two screens never hold their pictures at once.
    // When `makeScene` gives no scene the director logs it and has no running scene.
    void replaceScene(std::function<Scene*()> makeScene);
    // The same, with the picture files `picturesFirst` read before `makeScene` runs, after the old
    // scene has let go of its pictures: what the next scene decodes as it is built (a picture it draws
    // into a render texture) or draws in its first frame. When the director holds scene switches for
    // their pictures and the texture cache reads ahead (a window), the frames in between are not drawn
    // and the screen keeps the old scene's last picture until the pictures are in; otherwise the next
    // scene reads them as it is built.
    void replaceScene(std::function<Scene*()> makeScene, std::vector<std::string> picturesFirst);
    // Shows `scene` over the running one at the next frame; the covered one exits but keeps its state.
    void pushScene(Scene* scene);
    // Goes back to the scene below at the next frame (the popped one is cleaned up); popping the last
    // scene ends the director.
    void popScene();
    // Tears every scene down at the next frame and marks the director as ended (the host then quits).
    void end();
    // Whether end() (or popping the last scene) has taken effect.
    bool hasEnded() const { return ended_; }
    // The scene on screen; null before the first frame after runWithScene.
    Scene* getRunningScene() const { return runningScene_; }
    // Whether the scene switch being made cleans the old scene up (replace and pop do, push does not).
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // How many times another scene has started running (the first one included): a host's frame log
    // marks where a screen changes by it.
    std::uint64_t getSceneChangeCount() const { return sceneChanges_; }
    // Number of scenes on the stack (the running or next one included).
    std::size_t getSceneStackSize() const { return sceneStack_.size(); }

    // Whether a scene switch given pictures to read first waits frames for them (see replaceScene).
    // Off by default: the next scene then starts on the frame it would without them, which a run that
    // must repeat frame for frame (recorded, replayed, on the virtual clock) relies on.
    void setHoldsSceneSwitchForPictures(bool holds) { holdsSceneSwitchForPictures_ = holds; }

    // ---- Frame and design resolution ----
    // The frame (the window's drawable or the offscreen surface), in pixels.
    void setFrameSize(float width, float height);
    // The frame changed size under running scenes (a resized window, full screen): the design area
    // they were laid out in stays as it is, shown whole and centred at the largest scale that fits,
    // with bars where the frame's aspect differs from the design area's.
    void resizeFrame(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    // Fits a `width` x `height` point design area into the frame with `policy`; call after setFrameSize
    // (setFrameSize applies it again).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design area in points (after the policy, e.g. taller under fixed-width).
    Size getWinSize() const { return designSize_; }
    // The design area in pixels.
    Size getWinSizeInPixels() const;
    // The part of the design area on screen, in points, and its bottom-left corner.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Pixels per design point along x and y.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lands in the frame, in frame pixels (origin bottom-left).
    Rect getViewport() const;
    // Texture pixels per point for images ("-hd" images are drawn at 2).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // A frame-pixel point (origin top-left) in design points (origin bottom-left), and back.
    Point convertToGL(const Point& framePixels) const;
    Point convertToUI(const Point& designPoint) const;
    // Maps design points (origin bottom-left) to frame pixels (origin top-left): what the scene is
    // drawn with.
    AffineTransform getRootTransform() const;

    // ---- Drawing and timing ----
    // Links the renderer frames are drawn with (the host owns it); null draws nothing.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    // The frame interval the host should keep, in seconds.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // While stopped (the app is in the background) frames do nothing: no input, queue, schedules,
    // actions or drawing.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return animationStopped_; }
    // Colour the frame is cleared to before the scene is drawn.
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // Frames run since start (or reset).
    std::uint64_t getTotalFrames() const { return totalFrames_; }

    // Runs one frame of `dt` seconds: queued touches and keys, the main-thread queue, the scheduler,
    // the actions, a pending scene switch, drawing (when `drawThisFrame` and a renderer is set: clear,
    // visit, present), then the autorelease pool is drained and the frame cache lets go of dropped
    // sheets nothing uses any more.
    void mainLoop(float dt, bool drawThisFrame);
    // Draws what changed of the running scene since the last frame drawn and shows it
    // (renderChangedAreas, then presentAreas); nothing without a renderer.
    void drawScene();
    // Draws the whole running scene without presenting it, so that a host can read it back or draw over
    // it first: the frame is cleared, and the scene is clipped to the design area when bars show.
    void renderScene();
    // Draws the running scene as renderScene does, but only where its picture differs from the last
    // frame drawn (all of it when the renderer does not keep its picture after a present). False when
    // no pixel would change: nothing was drawn, and the frame need not be presented. False too when the
    // texture cache reads pictures ahead and the frame met one not read yet: the frame is not shown, and
    // the screen keeps its last picture until the picture is in (a frame or a few later).
    bool renderChangedAreas();
    // Where the last renderScene or renderChangedAreas drew, frame pixels, origin top-left: what a host
    // presents with Renderer::presentAreas.
    const std::vector<Rect>& getChangedAreas() const;
    // The renderer's target no longer shows the last frame drawn (the host drew over it, or the window
    // lost its picture): the next frame is drawn whole.
    void forgetDrawnFrame();

    // ---- Input from the host (queued; delivered at the start of the next frame) ----
    // Finger `id` went down, moved, went up or was cancelled at frame pixels (x, y), origin top-left.
    void queueTouchBegan(int id, float framePixelX, float framePixelY);
    void queueTouchMoved(int id, float framePixelX, float framePixelY);
    void queueTouchEnded(int id, float framePixelX, float framePixelY);
    void queueTouchCancelled(int id, float framePixelX, float framePixelY);
    // Finger `id` at a point in design points (origin bottom-left): delivered at exactly that point,
    // whatever the frame's scale (hosts that record or replay input send touches this way).
    void queueTouchAtPoint(TouchPhase phase, int id, const Point& designPoint);
    // The device's back key and menu key.
    void queueKeyBack();
    void queueKeyMenu();

    // ---- Shared services ----
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }
    // Any thread may post to it.
    MainThreadQueue* getMainThreadQueue() const { return mainThreadQueue_.get(); }

    // Tears everything down for a fresh start (tests): scenes exit and are cleaned up, schedules,
    // actions, delegates, queued input and queued tasks are dropped, the pool is drained, and frame,
    // design resolution, scale, interval, renderer link and counters go back to their defaults.
    void reset();

private:
    enum class InputKind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyBack, KeyMenu };
    struct QueuedInput {
        InputKind kind;
        int id;
        Point framePixels;
        bool inDesignPoints = false;  // framePixels holds a design point instead
    };

    Director();
    ~Director() = delete;

    void deliverQueuedInput();
    // Hands what was freed back to the system: destroyed textures the driver still keeps, then the C
    // library's free memory.
    void giveBackFreedMemory();
    void deliverTouch(const QueuedInput& input);
    void setTouchInfo(Touch& touch, const QueuedInput& input) const;
    void switchSceneIfNeeded();
    // Ends the running scene, frees what only it held, then makes and runs the next one.
    void makeNextScene();
    void applyResolutionPolicy();
    void tearDownScenes();
    // Clears, then visits the running scene with frameDrawing_ in between; see renderChangedAreas.
    bool drawFrame(bool whole);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<MainThreadQueue> mainThreadQueue_;
    // Keeps each frame so that the next draws only what changed; made with the renderer.
    std::unique_ptr<ChangedAreaRenderer> frameDrawing_;

    std::vector<RefPtr<Scene>> sceneStack_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::function<Scene*()> nextSceneMaker_;
    std::vector<std::string> picturesFirst_;            // to read before nextSceneMaker_ runs
    std::vector<RefPtr<Texture2D>> picturesReadFirst_;  // read (or on their way) for it
    bool waitingForPictures_ = false;                   // the old scene is gone, the next not made yet
    bool holdsSceneSwitchForPictures_ = false;
    bool sendCleanupToScene_ = false;
    bool endRequested_ = false;
    bool ended_ = false;

    Size frameSize_;
    Size requestedDesignSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float contentScaleFactor_ = 1;

    Renderer* renderer_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    bool animationStopped_ = false;
    Color4B clearColor_{0, 0, 0, 255};
    std::uint64_t totalFrames_ = 0;
    std::uint64_t sceneChanges_ = 0;

    std::vector<QueuedInput> queuedInput_;
    std::vector<std::pair<int, RefPtr<Touch>>> activeTouches_;
};

}  // namespace engine
