/*
 * Checks how long actions run and what they leave behind, mostly by stepping a running scene frame
 * by frame and reading the node afterwards. The expected counts work out at 60 frames a second, so
 * 0.5 s is 30 frames. The fixture gives each test a new scene with one child node to act on. A
 * probe action records the calls and progress values it receives; the ease test drives it by hand,
 * without frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/CallFuncO.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineInOut.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// The shape of a game-made timed action: remembers what the engine called, and puts the node back on
// stop like a screen shake does.
class ProbeAction : public ActionInterval {
public:
    // Returns an autoreleased probe, so a test that reads it after stepping frames has to hold it
    // in a RefPtr. When the duration is refused, release drops the reference that new gave, and
    // the caller gets null.
    static ProbeAction* create(float duration) {
        auto* probe = new ProbeAction();
        if (!probe->initWithDuration(duration)) {
            probe->release();
            return nullptr;
        }
        probe->autorelease();
        return probe;
    }
    // The base class runs first because it provides the target_ that update and stop use. The home
    // position is taken at the start, not at creation, so the probe returns the node to where it
    // was when the action began.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
        home = target->getPosition();
    }
    // Moves the node up to 100 points to the right of home: progress 0.5 from (5, 5) gives (55,
    // 5). A test can thus tell from the position whether the probe is in midflight or has been
    // stopped.
    void update(float progress) override {
        progresses.push_back(progress);
        target_->setPosition(home.x + 100 * progress, home.y);
    }
    void stop() override {
        ++stops;
        // The node is put back before the base class stops, while target_ is certainly still set.
        target_->setPosition(home);
        ActionInterval::stop();
    }

    int starts = 0;
    int stops = 0;
    Point home;
    // Values in the order update received them; they are kept after stop so a test can look at the
    // last one.
    std::vector<float> progresses;

private:
    ProbeAction() = default;
};

}  // namespace

class ActionTimingTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene_ = Scene::create();
        runScene(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
    }
    // Steps frames until `node_` has no actions left; returns how many it took (capped at `limit`).
    int framesUntilIdle(int limit = 1000) {
        int frames = 0;
        // The limit keeps an action that does not end, such as a RepeatForever, from hanging the
        // test. The count returned is then the limit, which fails the comparison with the expected
        // number.
        while (node_->numberOfRunningActions() > 0 && frames < limit) {
            runFrames(1);
            ++frames;
        }
        return frames;
    }

    RefPtr<Scene> scene_;
    // A borrowed pointer: the scene keeps the node alive as its child, so it stays valid across
    // frames while scene_ holds the scene.
    Node* node_ = nullptr;
};

// Runs the cases one after another on the same node. framesUntilIdle has to empty the node before
// the next case starts, or the counts would mix.
TEST_F(ActionTimingTest, IntervalActionsEndOnTheFrameTheirTimeIsUp) {
    struct Case {
        const char* name;
        RefPtr<FiniteTimeAction> action;  // kept: the frames of earlier cases drain the pool
        int frames;
    };
    // Timed cases expect seconds times 60: the sequence adds up to 1 s, or 60 frames, the spawn
    // lasts as long as its 1 s delay, and three rounds of 0.1 s take 18. Actions without any
    // length still need one frame to be stepped and removed.
    const Case cases[] = {
        {"move 0.5 s", MoveBy::create(0.5f, Point(10, 0)), 30},
        {"sequence of two 0.5 s",
         Sequence::create({MoveBy::create(0.5f, Point(1, 0)), DelayTime::create(0.5f)}), 60},
        {"spawn ends with its longest",
         Spawn::create({MoveBy::create(0.25f, Point(1, 0)), DelayTime::create(1)}), 60},
        {"repeat 3 x 0.1 s", Repeat::create(DelayTime::create(0.1f), 3), 18},
        {"ease keeps the duration", EaseIn::create(DelayTime::create(0.3f), 2), 18},
        {"instant", CallFunc::create(nullptr), 1},
        {"zero-length interval", DelayTime::create(0), 1},
        {"empty sequence", Sequence::create({}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node_->runAction(c.action);
        EXPECT_EQ(framesUntilIdle(), c.frames);
    }
}

TEST_F(ActionTimingTest, MovesScalesRotationsAndFadesLandExactlyOnTheirTargets) {
    node_->setPosition(10, 20);
    node_->setScale(2);
    node_->setRotation(350);
    node_->setOpacity(200);
    node_->runAction(Spawn::create({MoveTo::create(0.5f, Point(40, -20)), ScaleBy::create(0.5f, 1.5f, 0.5f),
                                    RotateTo::create(0.5f, 10), FadeTo::create(0.5f, 50)}));
    // Halfway through 0.5 s: x is 10 + (40 - 10) / 2 = 25 and opacity is 200 - 150 / 2 = 125.
    // Rotation takes the short way of 20 degrees, so its middle is 360, read back as 0.
    runFrames(15);
    EXPECT_NEAR(node_->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(node_->getRotation(), 0, 1e-3) << "350 -> 10 goes forward through 0";
    EXPECT_EQ(node_->getOpacity(), 125);
    runFrames(15);
    EXPECT_EQ(node_->getPosition(), Point(40, -20));
    // ScaleBy multiplies the scale the node had at the start, here 2: 2 * 1.5 = 3 across and 2 *
    // 0.5 = 1 upwards.
    EXPECT_FLOAT_EQ(node_->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node_->getScaleY(), 1);
    EXPECT_FLOAT_EQ(node_->getRotation(), 10);
    EXPECT_EQ(node_->getOpacity(), 50);

    // Three parts of 6 frames each, 18 in all. After the first 6 the fade-out is complete, so the
    // fade-in started next does not compete with it for the opacity, and the 12 frames left belong
    // to the other two parts.
    node_->runAction(
        Sequence::create({FadeOut::create(0.1f), ScaleTo::create(0.1f, 1), RotateBy::create(0.1f, -90)}));
    runFrames(6);
    EXPECT_EQ(node_->getOpacity(), 0);
    node_->runAction(FadeIn::create(0.1f));
    EXPECT_EQ(framesUntilIdle(), 12);
    EXPECT_EQ(node_->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node_->getScale(), 1);
    // 10 - 90 is kept as -80; RotateBy does not bring the result back into 0 to 360.
    EXPECT_FLOAT_EQ(node_->getRotation(), -80);
}

TEST_F(ActionTimingTest, JumpsAndBezierPathsPassTheirPeaksAndEndOnTheirEndPoints) {
    node_->setPosition(0, 0);
    // Two hops in one second take 30 frames each. At frame 15 a quarter of the way is done, so x
    // is 60 / 4 = 15, and the first hop is at its full height of 20.
    node_->runAction(JumpBy::create(1, Point(60, 0), 20, 2));
    runFrames(15);  // the middle of the first hop
    EXPECT_NEAR(node_->getPositionX(), 15, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 20, 1e-3);
    runFrames(15);  // between hops
    EXPECT_NEAR(node_->getPositionY(), 0, 1e-3);
    runFrames(30);
    EXPECT_EQ(node_->getPosition(), Point(60, 0));

    // JumpTo takes an end point, not an offset: from (60, 0) the node lands on (0, 10), which is
    // also where the curve below starts.
    node_->runAction(JumpTo::create(0.5f, Point(0, 10), 5, 1));
    framesUntilIdle();
    EXPECT_EQ(node_->getPosition(), Point(0, 10));

    // The first two points are the control points and the last is the end point, all given as
    // absolute positions.
    BezierConfig path{Point(0, 100), Point(100, 100), Point(100, 10)};
    node_->runAction(BezierTo::create(1, path));
    runFrames(30);
    // Halfway along the cubic from (0, 10): (0 + 3*0 + 3*100 + 100) / 8, (10 + 300 + 300 + 10) / 8.
    EXPECT_NEAR(node_->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 77.5, 1e-3);
    runFrames(30);
    EXPECT_EQ(node_->getPosition(), Point(100, 10));
}

TEST_F(ActionTimingTest, BlinkTogglesAndRestoresVisibility) {
    node_->runAction(Blink::create(1, 2));
    std::vector<bool> seen;
    // The samples fall on frames 10, 20, 40, 50 and 60. With 30 frames to a blink, 10 and 40 lie
    // in a hidden half, 20 and 50 in a visible one, and 60 is the end.
    for (int frames : {10, 10, 20, 10, 10}) {
        runFrames(frames);
        seen.push_back(node_->isVisible());
    }
    // Each half-second blink is hidden for its first half; the end restores visibility.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true}));

    // Starts from a hidden node, so that restoring differs from simply showing it. Five blinks a
    // second take 12 frames each, so frame 9 is in a visible half and stopping has to hide the
    // node again.
    node_->setVisible(false);
    node_->runAction(Blink::create(1, 5));
    runFrames(9);
    node_->stopAllActions();
    EXPECT_FALSE(node_->isVisible()) << "a stopped blink puts visibility back";
}

TEST_F(ActionTimingTest, CallbacksInASequenceRunInOrderOnTheirFrames) {
    std::vector<std::string> log;
    // The callbacks capture this by reference and stamp their entries with its current value. The
    // loop below therefore reuses it and sets it before each step, instead of declaring its own
    // counter.
    int frame = 0;
    // Its tag differs from that of node_, so the log shows that CallFuncO passes on the given
    // object while CallFuncN passes the node running the action.
    RefPtr<Node> object = Node::create();
    object->setTag(77);
    node_->setTag(5);
    node_->runAction(Sequence::create({
        CallFunc::create([&] { log.push_back("a@" + std::to_string(frame)); }),
        DelayTime::create(0.1f),
        CallFunc::create([&] { log.push_back("b@" + std::to_string(frame)); }),
        CallFuncN::create(
            [&](Node* n) { log.push_back("n" + std::to_string(n->getTag()) + "@" + std::to_string(frame)); }),
        DelayTime::create(0.1f),
        CallFuncO::create(
            [&](Ref* o) {
                log.push_back("o" + std::to_string(static_cast<Node*>(o)->getTag()) + "@" +
                              std::to_string(frame));
            },
            object),
    }));
    for (frame = 1; frame <= 20; ++frame) {
        runFrames(1);
    }
    // Callbacks take no time of their own: the first runs on frame 1, and the 0.1 s delay still
    // ends on frame 6. The two callbacks after it share that frame in order, and the second delay
    // ends on frame 12.
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@6", "n5@6", "o77@12"}));
}

TEST_F(ActionTimingTest, RepeatsCountTheirRoundsAndRepeatForeverCarriesTimeOver) {
    int rounds = 0;
    node_->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })}), 3));
    // One round is 6 frames, so the third ends on frame 18. Stopping at 17 shows that it does not
    // come early, and the 30 extra frames show that no fourth round follows.
    runFrames(17);
    EXPECT_EQ(rounds, 2);
    runFrames(1);
    EXPECT_EQ(rounds, 3);
    runFrames(30);
    EXPECT_EQ(rounds, 3);

    int instantRounds = 0;
    node_->runAction(Repeat::create(CallFunc::create([&] { ++instantRounds; }), 4));
    // Rounds without length do not wait for a frame each; all four run in a single step.
    runFrames(1);
    EXPECT_EQ(instantRounds, 4);

    node_->setRotation(0);
    node_->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    runFrames(30);
    EXPECT_NEAR(node_->getRotation(), 90, 1e-3);
    // 90 degrees in 30 frames is 3 a frame, so 45 more frames add 135 and give 225. The count ends
    // in the middle of the third round; time lost at the round changes would leave the angle
    // short.
    runFrames(45);
    EXPECT_NEAR(node_->getRotation(), 225, 1e-2);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
}

TEST_F(ActionTimingTest, EaseCurvesReshapeProgress) {
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing.
        ActionInterval* (*make)(ActionInterval*);
        float at;
        float expected;
    };
    // The power curves give 0.5^2 = 0.25 and 0.5^3 = 0.125 going in, and 0.25^(1/2) = 0.5 going
    // out. In-out joins two halves: 0.5 * (2 * 0.25)^2 = 0.125 and 1 - 0.5 * (2 - 1.5)^2 = 0.875.
    // The sine rows use the fact that the sine and cosine of 45 degrees are both the square root
    // of 0.5.
    const Case cases[] = {
        {"in 2", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"in 3", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 3); }, 0.5f, 0.125f},
        {"out 2", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"out 1 is linear", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 1); }, 0.3f,
         0.3f},
        {"in-out 2, first half", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 2); },
         0.25f, 0.125f},
        {"in-out 2, second half",
         [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"sine in", [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); }, 0.5f,
         1 - std::sqrt(0.5f)},
        {"sine out", [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); }, 0.5f,
         std::sqrt(0.5f)},
        {"sine in-out", [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); }, 0.25f,
         (1 - std::sqrt(0.5f)) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeAction* probe = ProbeAction::create(1);
        ActionInterval* eased = c.make(probe);
        ASSERT_NE(eased, nullptr);
        eased->startWithTarget(node_);
        // The sample comes first and the two ends after it, matching progresses[0] to [2] below.
        // Both ends must pass through unchanged, otherwise an eased action would start with a jump
        // or miss its target.
        eased->update(c.at);
        eased->update(0);
        eased->update(1);
        EXPECT_NEAR(probe->progresses[0], c.expected, 1e-5);
        EXPECT_NEAR(probe->progresses[1], 0, 1e-6);
        EXPECT_NEAR(probe->progresses[2], 1, 1e-6);
        eased->stop();
    }
    // An ease with nothing to wrap is refused with null instead of failing later.
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
}

TEST_F(ActionTimingTest, AGameActionIsStartedOnceAndStoppedWhetherItEndsOrIsStopped) {
    node_->setPosition(5, 5);
    // The RefPtr keeps the probe readable after the node has dropped it. Six frames complete its
    // 0.1 s, and reaching the end counts as one stop, which puts the node back at (5, 5).
    RefPtr<ProbeAction> finishing = ProbeAction::create(0.1f);
    node_->runAction(finishing);
    EXPECT_EQ(framesUntilIdle(), 6);
    EXPECT_EQ(finishing->starts, 1);
    EXPECT_EQ(finishing->stops, 1);
    EXPECT_FLOAT_EQ(finishing->progresses.back(), 1);
    EXPECT_EQ(node_->getPosition(), Point(5, 5));

    RefPtr<ProbeAction> interrupted = ProbeAction::create(1);
    node_->runAction(interrupted)->setTag(3);
    // Ten of 60 frames put the progress near 1/6 and the node near x 21.7, so the later return to
    // (5, 5) can only come from the probe's stop.
    runFrames(10);
    EXPECT_NE(node_->getPosition(), Point(5, 5));
    EXPECT_EQ(node_->getActionByTag(3), interrupted.get());
    node_->stopActionByTag(3);
    EXPECT_EQ(interrupted->stops, 1);
    EXPECT_EQ(node_->getPosition(), Point(5, 5));
    EXPECT_EQ(node_->getActionByTag(3), nullptr);

    // Stopping a sequence stops the part that runs inside it.
    RefPtr<ProbeAction> inner = ProbeAction::create(1);
    node_->runAction(Sequence::create({DelayTime::create(0.1f), inner.get()}));
    // The delay uses the first 6 frames, and the probe is then 6 frames into its 60 when
    // everything is stopped.
    runFrames(12);
    node_->stopAllActions();
    EXPECT_EQ(inner->stops, 1);
    EXPECT_EQ(node_->getPosition(), Point(5, 5));

    EXPECT_EQ(ProbeAction::create(-1), nullptr) << "a negative duration is refused";
}

TEST_F(ActionTimingTest, ANodeRemovedByItsOwnCallbackStopsItsSequenceSafely) {
    // Taken before the node is created, so the final comparison shows that the node and its
    // actions were freed. For the same reason doomed is a plain pointer: a RefPtr would keep the
    // node alive.
    const std::size_t baseline = Ref::liveObjectCount();
    int after = 0;
    Node* doomed = Node::create();
    scene_->addChild(doomed);
    doomed->runAction(
        Sequence::create({DelayTime::create(0.05f), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                          CallFunc::create([&] { ++after; })}));
    // The callback is due after 3 frames; the others give the sequence the chance to go on and let
    // the autorelease pool drain before the objects are counted.
    runFrames(10);
    EXPECT_EQ(after, 0) << "the rest of a sequence whose node was cleaned up does not run";
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}

TEST_F(ActionTimingTest, ActionsOfANodeOffTheSceneWaitUntilItEnters) {
    // Held in a RefPtr because no parent keeps the node alive while the frames run.
    RefPtr<Node> waiting = Node::create();
    waiting->runAction(MoveBy::create(0.5f, Point(30, 0)));
    // Enough frames to finish the move, so x still being 0 shows that no time passed for it. Once
    // in the scene, it needs its full 30 frames.
    runFrames(30);
    EXPECT_EQ(waiting->getPositionX(), 0);
    scene_->addChild(waiting);
    runFrames(30);
    EXPECT_EQ(waiting->getPositionX(), 30);
    EXPECT_EQ(node_->runAction(nullptr), nullptr);

    // One action steps one node at a time: running it again elsewhere is refused.
    RefPtr<MoveBy> shared = MoveBy::create(0.5f, Point(30, 0));
    node_->runAction(shared);
    waiting->runAction(shared);
    EXPECT_EQ(waiting->numberOfRunningActions(), 0u);
    // Lets the move finish on node_. The other node stays at 30, which shows that the refused call
    // did not take effect later either.
    runFrames(30);
    EXPECT_EQ(waiting->getPositionX(), 30);
    waiting->runAction(shared);  // finished: may run again
    EXPECT_EQ(waiting->numberOfRunningActions(), 1u);
}
