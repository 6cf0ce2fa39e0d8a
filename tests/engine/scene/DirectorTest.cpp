/*
 * Exercises the director as a whole: how a frame size and a design resolution become scale,
 * visible area and viewport, when queued scene switches take effect, in what order a frame does
 * its work, and what reaches the renderer. The tests drive it through mainLoop, directly or by
 * runFrames, since a switch asked for between frames shows up only after the next one. Drawing is
 * checked in two ways: by the batches a RecordingRenderer stores, and by pixels read back from an
 * offscreen renderer. The fixture resets the shared director around each test, so a test sets the
 * size, policy and renderer it needs itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "support/DirectorFixture.h"

using namespace engine;

using DirectorTest = DirectorFixture;

// Each row sets the frame first and the policy second, and expects one scale for both axes. The
// design area passed in is 320 x 480 throughout. In the first row the height decides: 1024 / 480 =
// 2.133 is less than 768 / 320 = 2.4, and show-all takes the smaller of the two.
TEST_F(DirectorTest, FitPoliciesGiveTheVisibleAreaOfEachFrame) {
    struct Case {
        float frameWidth, frameHeight;
        ResolutionPolicy policy;
        float scale;
        Size visible;
        Point origin;
        Rect viewport;  // frame pixels, origin bottom-left
    };
    // In the fixed-width row for 720 x 1280 the rounded height overshoots the frame: 569 * 2.25 =
    // 1280.25 pixels, and centring splits the extra quarter into -0.125 below and as much above.
    // Show-all on that frame fills 480 * 2.25 = 1080 pixels and leaves 200, hence the origin of
    // 100.
    const Case cases[] = {
        // 1024 / 768 = 1.33: letter-boxed, bars left and right.
        {768,
         1024,
         ResolutionPolicy::ShowAll,
         1024.0f / 480,
         {320, 480},
         {0, 0},
         {(768 - 320 * 1024.0f / 480) / 2, 0, 320 * 1024.0f / 480, 1024}},
        // Exactly 1.5: the design area fills the frame.
        {640, 960, ResolutionPolicy::FixedWidth, 2, {320, 480}, {0, 0}, {0, 0, 640, 960}},
        // Taller: the width fills, the height grows to whole points (1280 / 2.25 = 568.9 -> 569).
        {720, 1280, ResolutionPolicy::FixedWidth, 2.25f, {320, 569}, {0, 0}, {0, -0.125f, 720, 1280.25f}},
        // Show-all on a tall frame: bars above and below.
        {720, 1280, ResolutionPolicy::ShowAll, 2.25f, {320, 480}, {0, 0}, {0, 100, 720, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        director().setFrameSize(c.frameWidth, c.frameHeight);
        director().setDesignResolutionSize(320, 480, c.policy);
        EXPECT_FLOAT_EQ(director().getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(director().getScaleY(), c.scale);
        EXPECT_EQ(director().getVisibleSize(), c.visible);
        // The window size follows the fitted area, so in the third row it is 320 x 569 and not the
        // 320 x 480 passed in.
        EXPECT_EQ(director().getWinSize(), c.visible);
        EXPECT_EQ(director().getVisibleOrigin(), c.origin);
        const Rect viewport = director().getViewport();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-3);

        // The frame's bottom-left pixel of the design area is the design origin, and back.
        const Point corner(viewport.origin.x, c.frameHeight - viewport.origin.y);
        // convertToGL takes frame pixels counted from the top, while the viewport is counted from
        // the bottom, so the corner's y has been flipped. In the last row it is 1280 - 100 = 1180,
        // which must map to design (0, 0).
        const Point design = director().convertToGL(corner);
        EXPECT_NEAR(design.x, 0, 1e-3);
        EXPECT_NEAR(design.y, 0, 1e-3);
        // The root transform goes the other way, from design points to frame pixels with y down.
        // In the last row the point (320, 480) must become (720, 100), since 1280 - (100 + 1080) =
        // 100.
        const Point top = director().getRootTransform().apply(Point(c.visible.width, c.visible.height));
        EXPECT_NEAR(top.x, viewport.getMaxX(), 1e-3);
        EXPECT_NEAR(top.y, c.frameHeight - viewport.getMaxY(), 1e-3);
    }
}

// setFrameSize fits again with the policy and design size given earlier: from 640 x 960 to 720 x
// 1280 the scale goes from 2 to 2.25 and the height from 480 to 569 points. The design resolution
// reported afterwards is the fitted one. resizeFrame, tested further down, leaves the area as it
// is.
TEST_F(DirectorTest, SettingTheFrameAgainRefitsTheDesignArea) {
    director().setFrameSize(640, 960);
    director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    director().setFrameSize(720, 1280);
    EXPECT_EQ(director().getWinSize(), Size(320, 569));
    EXPECT_EQ(director().getDesignResolutionSize(), Size(320, 569));
}

// The blocks build on each other, as each starts from the stack the one before it left: [first],
// [first, second], [first], [third], [third, second], [third, first], [third], empty. The RefPtrs
// keep the scenes alive after the director has let go of them, so a popped or replaced scene can
// still be inspected.
TEST_F(DirectorTest, ReplacePushAndPopSwitchScenesAtTheNextFrame) {
    RefPtr<Scene> first = Scene::create();
    RefPtr<Scene> second = Scene::create();
    RefPtr<Scene> third = Scene::create();
    // An endless action is the marker for cleanup: it can't finish by itself, so the count of
    // running actions falls to 0 only if something stops it.
    first->runAction(RepeatForever::create(DelayTime::create(1)));

    director().runWithScene(first);
    EXPECT_EQ(director().getRunningScene(), nullptr) << "switches happen inside a frame";
    runFrames(1);
    EXPECT_EQ(director().getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    // A pushed scene covers the first, which exits but keeps its actions.
    director().pushScene(second);
    // The flag changes with the request, before the frame that carries out the switch. It is off
    // for a push, which leaves the covered scene on the stack, and on for the pop below, which
    // takes its scene off.
    EXPECT_FALSE(director().isSendCleanupToScene());
    runFrames(1);
    EXPECT_EQ(director().getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(first->numberOfRunningActions(), 1u);
    EXPECT_EQ(director().getSceneStackSize(), 2u);

    director().popScene();
    EXPECT_TRUE(director().isSendCleanupToScene());
    runFrames(1);
    EXPECT_EQ(director().getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(second->isRunning());

    // Replacing cleans the old scene up.
    director().replaceScene(third);
    runFrames(1);
    EXPECT_EQ(director().getRunningScene(), third.get());
    // Here cleanup has stopped the endless action, whereas the push above left the count at 1.
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(director().getSceneStackSize(), 1u);

    // Replacing the top of the stack over a covered scene leaves the covered one intact.
    third->runAction(RepeatForever::create(DelayTime::create(1)));
    director().pushScene(second);
    runFrames(1);
    director().replaceScene(first);
    runFrames(1);
    // Cleanup must stop at second, the scene that was on top; third lies below it and will run
    // again after the pop.
    EXPECT_EQ(third->numberOfRunningActions(), 1u);
    director().popScene();
    runFrames(1);
    EXPECT_EQ(director().getRunningScene(), third.get());

    // Popping the last scene ends the director.
    director().popScene();
    runFrames(1);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(third->isRunning());
}

// Each stage of the frame adds a word to one log, so the order of the stages can be compared as a
// list. The renderer keeps a log of its own, so the action looks into it from inside the frame to
// show that drawing has not yet begun.
TEST_F(DirectorTest, OneFrameRunsInputQueueSchedulerActionsDrawingThenThePool) {
    RecordingRenderer renderer(Size(320, 480));
    director().setRenderer(&renderer);
    std::vector<std::string> order;

    // Writes to the test's log from the two hooks a frame reaches, the touch handler and the
    // update. It holds a plain pointer, so the log has to outlive the layer's last callback.
    class TouchLayer : public Layer {
    public:
        explicit TouchLayer(std::vector<std::string>* order) : order_(order) {}
        bool ccTouchBegan(Touch*, Event*) override {
            order_->push_back("touch");
            return true;
        }
        void update(float) override { order_->push_back("update"); }

    private:
        std::vector<std::string>* order_;
    };
    RefPtr<Scene> scene = Scene::create();
    auto* layer = new TouchLayer(&order);
    // The layer is made with new, so the steps a create function would do follow here by hand.
    // After autorelease, the scene's reference is what keeps it alive past the end of the frame.
    layer->init();
    layer->autorelease();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    runScene(scene);
    EXPECT_TRUE(renderer.calls.empty()) << "a frame not asked to draw draws nothing";

    // The four pieces of work are requested in the order update, action, queue, touch, which
    // differs from the expected one. The log therefore can't come out right merely because the
    // director follows the order of the requests.
    layer->scheduleUpdate();
    // The delay of 0 ends at once, so the call runs in the very next frame.
    layer->runAction(Sequence::create({DelayTime::create(0), CallFunc::create([&] {
                                           order.push_back("action");
                                           EXPECT_TRUE(renderer.calls.empty()) << "drawing comes last";
                                           // What a frame creates lives until the frame's end.
                                           Node::create()->setTag(-5);
                                       })}));
    director().getMainThreadQueue()->post([&] { order.push_back("queue"); });
    director().queueTouchBegan(0, 10, 10);
    director().mainLoop(1.0f / 60, true);

    EXPECT_EQ(order, (std::vector<std::string>{"touch", "queue", "update", "action"}));
    // There is no draw between the two because the scene holds just a plain layer, which paints
    // nothing.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"clear", "present"}));
    // The node the action created belonged to the pool, so an empty pool shows that it is drained
    // after the actions have run.
    EXPECT_EQ(AutoreleasePool::shared().size(), 0u);
    // One frame put the scene on in runScene, and the second is the drawn one.
    EXPECT_EQ(director().getTotalFrames(), 2u);
}

// mainLoop may still be called while the director is stopped. The frames lost are not made up
// later: the five during the stop and the two after it give 2 ticks, not 7.
TEST_F(DirectorTest, AStoppedDirectorRunsNothingUntilStartedAgain) {
    RefPtr<Scene> scene = Scene::create();
    runScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    director().stopAnimation();
    runFrames(5);
    EXPECT_EQ(ticks, 0);
    director().startAnimation();
    runFrames(2);
    EXPECT_EQ(ticks, 2);
}

// The scale is 2 and the y axis is turned over, so a point (x, y) lands on pixel (2x, 960 - 2y).
// Batches are looked up by index, which relies on this drawing order: dim, the child of box at -1,
// box itself, the child of box at 0.
TEST_F(DirectorTest, AColourLayerDrawsItsRectangleInFramePixels) {
    director().setFrameSize(640, 960);
    director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    RecordingRenderer renderer(Size(640, 960));
    director().setRenderer(&renderer);
    RefPtr<Scene> scene = Scene::create();
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 100});
    LayerColor* box = LayerColor::create(Color4B{255, 0, 0, 255}, 10, 20);
    box->setPosition(5, 5);
    scene->addChild(dim);
    scene->addChild(box, 1);
    // The hidden layer has the highest z and a child that is itself visible, so two more batches
    // would follow at the end if hiding a node did not hide its subtree.
    Node* hidden = LayerColor::create(Color4B{0, 255, 0, 255});
    hidden->setVisible(false);
    hidden->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
    scene->addChild(hidden, 2);
    // Children below z 0 draw before their parent, the others after it.
    box->addChild(LayerColor::create(Color4B{1, 1, 1, 255}, 1, 1), -1);
    box->addChild(LayerColor::create(Color4B{2, 2, 2, 255}, 1, 1), 0);
    director().runWithScene(scene);
    director().mainLoop(1.0f / 60, true);

    ASSERT_EQ(renderer.batches.size(), 4u) << "the hidden layer and its child draw nothing";
    // The red component serves as a label: 1 marks the child below z 0, 2 the child drawn after
    // box.
    EXPECT_EQ(renderer.batches[1].vertices[0].color.r, 1);
    EXPECT_EQ(renderer.batches[3].vertices[0].color.r, 2);
    // Vertex 0 is the bottom-left corner and vertex 2 the one opposite, so the pair fixes the
    // whole rectangle. With y down, the bottom edge of a full frame is at 960 and the top edge at
    // 0.
    const auto& full = renderer.batches[0].vertices;
    EXPECT_EQ(full[0].color, (Color4B{0, 0, 0, 100}));
    EXPECT_FLOAT_EQ(full[0].x, 0);
    EXPECT_FLOAT_EQ(full[0].y, 960);
    EXPECT_FLOAT_EQ(full[2].x, 640);
    EXPECT_FLOAT_EQ(full[2].y, 0);
    // The y values come from the flip: 960 - 2 * 5 = 950 for the bottom edge and 960 - 2 * 25 =
    // 910 for the top.
    const auto& small = renderer.batches[2].vertices;
    EXPECT_FLOAT_EQ(small[0].x, 10);  // (5, 5) points
    EXPECT_FLOAT_EQ(small[0].y, 950);
    EXPECT_FLOAT_EQ(small[2].x, 30);  // (15, 25) points
    EXPECT_FLOAT_EQ(small[2].y, 910);
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(renderer.batches[2].indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // A child's corner is placed in its parent's space: (5, 5) + (0, 0) points.
    EXPECT_FLOAT_EQ(renderer.batches[3].vertices[0].x, 10);
    EXPECT_FLOAT_EQ(renderer.batches[3].vertices[0].y, 950);
}

// replaceScene also accepts a function that makes the scene. The count of live objects taken
// inside that function tells whether the old scene still exists at that moment. old has to stay a
// raw pointer: a RefPtr in the test would keep the scene alive and the count above the baseline.
TEST_F(DirectorTest, AReplacementMadeLaterIsBuiltOnlyOnceTheOldSceneIsGone) {
    const std::size_t baseline = Ref::liveObjectCount();
    Scene* old = Scene::create();
    old->addChild(Layer::create());
    director().runWithScene(old);
    // This frame also drains the pool, so the references left by the create functions are gone
    // before the replacement is asked for.
    runFrames(1);

    std::size_t liveWhenMade = 0;
    int made = 0;
    director().replaceScene([&]() -> Scene* {
        ++made;
        liveWhenMade = Ref::liveObjectCount();
        return Scene::create();
    });
    EXPECT_EQ(director().getRunningScene(), old) << "the switch happens inside a frame";
    runFrames(1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(liveWhenMade, baseline) << "the old scene and its layer were gone when the new one was made";
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_TRUE(director().getRunningScene()->isRunning());
    EXPECT_EQ(director().getSceneStackSize(), 1u);

    // A plain replacement asked for after it in the same frame wins, and the maker is not called.
    director().replaceScene([&]() -> Scene* {
        ++made;
        return Scene::create();
    });
    RefPtr<Scene> plain = Scene::create();
    director().replaceScene(plain);
    runFrames(1);
    // Still 1 from the first half: the waiting maker was dropped without being run.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(director().getRunningScene(), plain.get());
}

// Gives the scene many things that could keep an object alive: touch and key registrations, 20
// endless actions, 20 timers and a touch that is not ended. A reference left behind in one of
// those places would show as a count above the baseline. The inner block makes the test's own
// RefPtr go first.
TEST_F(DirectorTest, TearingTheSceneDownReturnsLiveObjectsToTheBaseline) {
    const std::size_t baseline = Ref::liveObjectCount();
    {
        RefPtr<Scene> scene = Scene::create();
        Layer* layer = Layer::create();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        for (int i = 0; i < 20; ++i) {
            Node* node = LayerColor::create(Color4B{}, 4, 4);
            // z cycles through 0, 1 and 2, so children are inserted in the middle of the list as
            // well as at its end.
            layer->addChild(node, i % 3, i);
            node->runAction(RepeatForever::create(MoveBy::create(0.5f, Point(1, 1))));
            // The node is captured as a raw pointer; a RefPtr here would let the timer keep its
            // own node alive until it was unscheduled.
            node->schedule([node](float) { node->setRotation(node->getRotation() + 1); }, "spin", 0.1f);
        }
        director().runWithScene(scene);
        director().queueTouchBegan(1, 100, 100);
        runFrames(30);
        director().replaceScene(Scene::create());
        runFrames(1);
        // The registration must go when the scene leaves, not when the layer is destroyed, for
        // scene still holds the layer at this point.
        EXPECT_EQ(director().getTouchDispatcher()->isRegistered(layer), false);
    }
    // The empty replacement scene is still running and would be counted, so the director has to
    // drop it first.
    director().reset();
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}

// Draws with a real backend, so that scale, y flip and blending are checked together in the
// finished picture.
TEST_F(DirectorTest, AnOffscreenFrameShowsTheColourLayersWhereTheyAre) {
    director().setFrameSize(640, 960);
    director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(640, 960);
    ASSERT_NE(renderer, nullptr);
    director().setRenderer(renderer.get());
    RefPtr<Scene> scene = Scene::create();
    LayerColor* red = LayerColor::create(Color4B{255, 0, 0, 255}, 100, 50);
    red->setPosition(20, 10);  // points: x 20..120, y 10..60
    scene->addChild(red);
    // A dialog's dimming layer over everything.
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 100}), 1);
    director().runWithScene(scene);
    director().mainLoop(1.0f / 60, true);

    const std::vector<std::uint8_t> pixels = renderer->readPixels();
    ASSERT_EQ(pixels.size(), 640u * 960u * 4u);
    auto pixelAt = [&](int x, int y) {  // frame pixels, origin top-left
        // Rows run from the top, 640 pixels each, with four bytes per pixel in the order red,
        // green, blue, alpha.
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 640 + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    // Inside the red rectangle (point (70, 35) is pixel (140, 960 - 70)), dimmed by 100/255 black.
    const Color4B inside = pixelAt(140, 890);
    // The expected value is 155; the tolerance of 2 leaves room for rounding in the blend.
    EXPECT_NEAR(inside.r, 255 * (255 - 100) / 255, 2);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 0);
    // Just outside its right edge (point 121): only the black clear colour.
    EXPECT_EQ(pixelAt(243, 890).r, 0);
    // Row 700 is at (960 - 700) / 2 = 130 points, above the rectangle's top edge at 60.
    EXPECT_EQ(pixelAt(140, 700).r, 0);
    // The renderer is destroyed when the test body ends, before TearDown resets the director, so
    // it is detached here.
    director().setRenderer(nullptr);
}

// resizeFrame keeps the area of 320 x 480 and fits it by the smaller of the two scales, although
// the policy in force is fixed width. For 1920 x 1080 the scales are 6 and 2.25; at 2.25 the
// picture is 720 pixels wide, which leaves (1920 - 720) / 2 = 600 on each side.
TEST_F(DirectorTest, ResizedFrameKeepsTheDesignAreaLetterBoxedAndMapsThePointerThroughTheNewScale) {
    struct Case {
        float frameWidth, frameHeight;
        float scale;
        Rect viewport;  // frame pixels, origin bottom-left
    };
    const Case cases[] = {
        {1280, 960, 2, {320, 0, 640, 960}},        // wider: bars left and right
        {640, 1280, 2, {0, 160, 640, 960}},        // taller: bars above and below
        {960, 1440, 3, {0, 0, 960, 1440}},         // the same aspect: no bars
        {1920, 1080, 2.25f, {600, 0, 720, 1080}},  // full screen on a wide display
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        // Each case starts from the same fit, because resizeFrame keeps whatever area is in force
        // when it is called.
        director().setFrameSize(640, 960);
        director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
        director().resizeFrame(c.frameWidth, c.frameHeight);
        EXPECT_EQ(director().getWinSize(), Size(320, 480))
            << "the scenes keep the area they were laid out in";
        EXPECT_EQ(director().getVisibleSize(), Size(320, 480));
        EXPECT_FLOAT_EQ(director().getScaleX(), c.scale);
        // The scales 2, 3 and 2.25 are exact in floating point, so no tolerance is needed here,
        // unlike in the fit test above.
        EXPECT_EQ(director().getViewport(), c.viewport);
        // The frame's centre is the design area's centre; a pixel in from its top-left corner is (0, 480).
        const Point centre = director().convertToGL(Point(c.frameWidth / 2, c.frameHeight / 2));
        EXPECT_NEAR(centre.x, 160, 1e-3);
        EXPECT_NEAR(centre.y, 240, 1e-3);
        // The argument is the corner of the picture, not of the frame: for 640 x 1280 it is (0,
        // 1280 - 160 - 960) = (0, 160), where the upper bar ends.
        const Point corner = director().convertToGL(
            Point(c.viewport.origin.x, c.frameHeight - c.viewport.origin.y - c.viewport.size.height));
        EXPECT_NEAR(corner.x, 0, 1e-3);
        EXPECT_NEAR(corner.y, 480, 1e-3);
    }
}

// The colours tell the outcomes apart: black is an empty bar, blue would be the larger layer
// spilling into it, and red is the page that fills the area. One row through the middle is enough,
// since both cases have their bars at the left and right.
TEST_F(DirectorTest, BarsStayClearOfWhatReachesPastTheDesignArea) {
    struct Case {
        int frameWidth, frameHeight;
        int firstColumn, lastColumn;  // of the design area, in frame pixels
    };
    // In the second case the picture is 320 * 700 / 480 = 466.67 pixels wide and starts at (900 -
    // 466.67) / 2 = 216.67. The centre of column 216 is at 216.5, just before that edge, and the
    // centre of column 683 is at 683.5, just past the other.
    const Case cases[] = {
        {1280, 960, 320, 959},
        // Scale 700 / 480: the area spans 216.67 … 683.33, so its columns are 217 … 682 (the pixels
        // whose centres it holds); columns 216 and 683 belong to the bars.
        {900, 700, 217, 682},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        director().setFrameSize(640, 960);
        director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
        std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(c.frameWidth, c.frameHeight);
        ASSERT_NE(renderer, nullptr);
        director().setRenderer(renderer.get());
        director().resizeFrame(static_cast<float>(c.frameWidth), static_cast<float>(c.frameHeight));
        RefPtr<Scene> scene = Scene::create();
        // Something larger than the design area, as the game's menu corner is, under a page that covers
        // the area exactly, as the help page does.
        LayerColor* wider = LayerColor::create(Color4B{0, 0, 255, 255}, 400, 600);
        // From here the layer reaches to (360, 540), so it sticks out by 40 points at the left and
        // right and by 60 above and below.
        wider->setPosition(-40, -60);
        scene->addChild(wider);
        scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 320, 480));
        director().runWithScene(scene);
        director().mainLoop(1.0f / 60, true);

        const std::vector<std::uint8_t> pixels = renderer->readPixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.frameWidth) * c.frameHeight * 4u);
        const auto pixelAt = [&](int x) {
            const std::uint8_t* p =
                &pixels[(static_cast<std::size_t>(c.frameHeight / 2) * c.frameWidth + x) * 4];
            return Color4B{p[0], p[1], p[2], p[3]};
        };
        // Neighbouring columns are read on both sides of each edge, so being off by one pixel in
        // either direction fails.
        EXPECT_EQ(pixelAt(c.firstColumn - 1), (Color4B{0, 0, 0, 255})) << "left bar";
        EXPECT_EQ(pixelAt(c.lastColumn + 1), (Color4B{0, 0, 0, 255})) << "right bar";
        EXPECT_EQ(pixelAt(c.firstColumn), (Color4B{255, 0, 0, 255})) << "the design area's left edge";
        EXPECT_EQ(pixelAt(c.lastColumn), (Color4B{255, 0, 0, 255})) << "its right edge";
        // The scene and the renderer belong to this pass of the loop, so the director lets go of
        // both before the next case.
        director().setRenderer(nullptr);
        director().reset();
    }
}
