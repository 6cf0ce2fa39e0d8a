/*
 * Checks on which frames scheduled callbacks run, and what happens when they are paused, replaced
 * or removed, even from inside a callback. The node tests add their nodes to a running scene,
 * because a node off the scene is paused, and count time in frames of 1/60 s; one test steps a
 * bare Scheduler by hand. The last two cover MainThreadQueue, which takes tasks from other threads
 * and runs them on the thread that calls drain.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/scheduler/Scheduler.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// A node whose per-frame update appends its name to a shared log.
class UpdatingNode : public Node {
public:
    // The node is autoreleased, so it needs a parent before the frame ends.
    static UpdatingNode* create(std::string name, std::vector<std::string>* log) {
        auto* node = new UpdatingNode(std::move(name), log);
        node->autorelease();
        return node;
    }
    void update(float) override { log_->push_back(name_); }

private:
    UpdatingNode(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace

class SchedulerTest : public DirectorFixture {
protected:
    // The base resets the director, so it has to come first; afterwards it would take the new
    // scene down again.
    void SetUp() override {
        DirectorFixture::SetUp();
        scene_ = Scene::create();
        runScene(scene_);
    }
    RefPtr<Scene> scene_;
};

// Lower priorities run first. Each name contains its priority, so the expected order can be read
// from it: the two at -5 in the order they were registered, then b0 and c0, then d3.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistration) {
    std::vector<std::string> log;
    const char* names[] = {"b0", "a-5", "c0", "d3", "e-5"};
    const int priorities[] = {0, -5, 0, 3, -5};
    for (int i = 0; i < 5; ++i) {
        UpdatingNode* node = UpdatingNode::create(names[i], &log);
        scene_->addChild(node);
        node->scheduleUpdateWithPriority(priorities[i]);
    }
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-5", "e-5", "b0", "c0", "d3"}));
}

// repeat counts the runs after the first, so 2 means three runs. A delay takes the place of the
// first interval: with 1 s and an interval of 0.5 s the runs fall on frames 60, 90 and 120.
// Without a delay the first run comes after one interval, as on frame 15 for 0.25 s.
TEST_F(SchedulerTest, TimedCallbacksFollowIntervalRepeatAndDelay) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;  // frames (1/60 s each) on which the callback runs, within 130
    };
    const Case cases[] = {
        {"every frame", 0, 2, 0, {1, 2, 3}},
        {"every half second", 0.5f, Node::kRepeatForever, 0, {30, 60, 90, 120}},
        {"twice more after a delay", 0.5f, 2, 1.0f, {60, 90, 120}},
        {"once after 0.1 s", 0, 0, 0.1f, {6}},
        {"every 0.25 s, then 1 more", 0.25f, 1, 0, {15, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene_->addChild(node);
        std::vector<int> frames;
        int frame = 0;
        node->schedule([&](float) { frames.push_back(frame); }, "timer", c.interval, c.repeat, c.delay);
        // The lambda captured this loop variable by reference, so each run records the number of
        // the frame in progress.
        for (frame = 1; frame <= 130; ++frame) {
            runFrames(1);
        }
        EXPECT_EQ(frames, c.frames);
        // An endless timer would otherwise run on into the next case with references to variables
        // of this pass.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, ScheduleOnceRunsOnceAndForgetsItsKey) {
    Node* node = Node::create();
    scene_->addChild(node);
    int calls = 0;
    float argument = 0;
    node->scheduleOnce(
        [&](float dt) {
            ++calls;
            argument = dt;
        },
        "later", 0.5f);
    // Half a second is 30 frames, so 29 must not be enough and one more must be.
    runFrames(29);
    EXPECT_EQ(calls, 0);
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(argument, 0.5f, 1e-4) << "the callback gets the time since it was scheduled";
    EXPECT_FALSE(node->isScheduled("later"));
    runFrames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesOthersOrScheduleMore) {
    Node* node = Node::create();
    scene_->addChild(node);
    std::vector<std::string> log;
    node->schedule(
        [&](float) {
            log.push_back("self");
            // The lambda goes on using its captures after this line, so the scheduler has to keep
            // a running callback alive until it returns, even once it is unscheduled.
            node->unschedule("self");
            node->unschedule("victim");
            node->schedule([&](float) { log.push_back("newcomer"); }, "newcomer");
        },
        "self");
    // victim is registered after self, so its turn in the frame has not yet come when self removes
    // it, and it must not run at all.
    node->schedule([&](float) { log.push_back("victim"); }, "victim");
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"self"})) << "the newcomer waits for the next frame";
    runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "newcomer", "newcomer"}));
}

TEST_F(SchedulerTest, RescheduledKeyTakesTheNewTimingAndUnscheduleUpdateStopsUpdates) {
    std::vector<std::string> log;
    UpdatingNode* node = UpdatingNode::create("u", &log);
    scene_->addChild(node);
    node->scheduleUpdate();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t", 1.0f);
    // The same key replaces both the interval and the callback: two frames add 10 each, and
    // nothing comes from the old timer.
    node->schedule([&](float) { ticks += 10; }, "t", 0.0f);
    runFrames(2);
    EXPECT_EQ(ticks, 20);
    node->unscheduleUpdate();
    node->unscheduleAllSelectors();
    runFrames(2);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(ticks, 20);
}

TEST_F(SchedulerTest, PausedTargetsAreSkippedAndKeepTheirProgress) {
    Node* node = Node::create();
    scene_->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "half", 0.5f);
    runFrames(20);
    node->pauseSchedulerAndActions();
    // These frames last well over half a second, so a timer that went on counting while paused
    // would fire here.
    runFrames(100);
    EXPECT_EQ(calls, 0);
    node->resumeSchedulerAndActions();
    runFrames(10);
    EXPECT_EQ(calls, 1) << "20 frames before the pause and 10 after make half a second";
}

TEST_F(SchedulerTest, SchedulerWorksForTargetsThatAreNotNodes) {
    Scheduler scheduler;
    RefPtr<Node> target = Node::create();
    int calls = 0;
    scheduler.schedule(
        target, "k", [&](float) { ++calls; }, 0, Scheduler::kRepeatForever, 0, false);
    // A null target is accepted. With a repeat of 0 this timer runs once and adds 100, while the
    // other adds 1 in each of the two updates: 102.
    scheduler.schedule(
        nullptr, "global", [&](float) { calls += 100; }, 0, 0, 0, false);
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 102);
    scheduler.unscheduleAll();
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 102);
}

// Posting is all that happens on the workers. The tasks write to seen without a lock, which works
// because drain runs them on this thread, after the joins.
TEST(MainThreadQueueTest, TasksFromOtherThreadsRunInOrderOnDrain) {
    MainThreadQueue queue;
    std::vector<int> seen;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&queue, &seen, t] {
            for (int i = 0; i < 100; ++i) {
                // The value holds the thread in the thousands and the index in the rest: 2057 is
                // task 57 of thread 2.
                queue.post([&seen, t, i] { seen.push_back(t * 1000 + i); });
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(queue.size(), 400u);
    EXPECT_EQ(queue.drain(), 400u);
    ASSERT_EQ(seen.size(), 400u);
    // Each thread's tasks keep their posting order.
    for (int t = 0; t < 4; ++t) {
        // How the threads interleave is up to the system and is not checked. Within one thread the
        // index must rise, and starting from -1 lets index 0 pass.
        int last = -1;
        for (int value : seen) {
            if (value / 1000 == t) {
                EXPECT_GT(value % 1000, last);
                last = value % 1000;
            }
        }
    }
}

// drain runs the tasks that were waiting when it began and returns their number. A task that posts
// another therefore can't keep a single drain going without end.
TEST(MainThreadQueueTest, TasksPostedDuringADrainWaitForTheNext) {
    MainThreadQueue queue;
    int runs = 0;
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 2);
    queue.post([&] { ++runs; });
    // Clearing drops the waiting task, which leaves the next drain nothing to run.
    queue.clear();
    EXPECT_EQ(queue.drain(), 0u);
}
