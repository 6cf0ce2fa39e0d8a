/*
 * Checks a node and its subtree: the order of children, entering and leaving a running scene,
 * coordinate transforms, the cascade of opacity and colour, and removal from inside a callback.
 * Structure and geometry are tested on detached nodes, which need no frames. Tests that involve
 * hooks, actions or timers first put a scene on with runScene and, where time matters, step it
 * with runFrames. The order of hooks is read from a log that several TracingNodes share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// Records its life-cycle hooks into a shared log.
class TracingNode : public Node {
public:
    // The node comes back autoreleased, so the caller has to give it a parent or hold it in a
    // RefPtr before the pool is drained. The log must outlive the node, which writes to it through
    // a plain pointer.
    static TracingNode* create(std::string name, std::vector<std::string>* log) {
        auto* node = new TracingNode(std::move(name), log);
        node->autorelease();
        return node;
    }
    // The entry is written after the base call, which enters the children, so children appear in
    // the log before their parent. onExit and cleanup write first and call the base afterwards,
    // which puts the parent in front.
    void onEnter() override {
        Node::onEnter();
        log_->push_back("enter " + name_);
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name_);
        Node::cleanup();
    }

private:
    TracingNode(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    std::vector<std::string>* log_;
};

// Gives the children's tags in the order the parent stores them, so that an order can be compared
// as a list of numbers.
std::vector<int> childTags(const Node& parent) {
    std::vector<int> tags;
    for (const auto& child : parent.getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

}  // namespace

using NodeTest = DirectorFixture;

// Tags 1 to 4 record the arrival. With the z values 5, -1, 5 and 0 the sorted order is 2, 4, 1, 3:
// the two children at z 5 stay in the order they came.
TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    RefPtr<Node> parent = Node::create();
    parent->addChild(Node::create(), 5, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 5, 3);
    parent->addChild(Node::create(), 0, 4);
    EXPECT_EQ(childTags(*parent), (std::vector<int>{2, 4, 1, 3}));

    // A reordered child goes after the others of its new z.
    parent->reorderChild(parent->getChildByTag(1), 5);
    // Child 1 already had z 5 and still moves behind child 3, so reordering counts as a new
    // arrival even when z stays the same.
    EXPECT_EQ(childTags(*parent), (std::vector<int>{2, 4, 3, 1}));
    // Setting z on the child also re-sorts the parent's list: from -1 to 9, child 2 goes from
    // first to last.
    parent->getChildByTag(2)->setZOrder(9);
    EXPECT_EQ(childTags(*parent), (std::vector<int>{4, 3, 1, 2}));
    EXPECT_EQ(parent->getChildByTag(2)->getZOrder(), 9);
}

// Both children carry tag 7, and lookup takes the first match in the sorted list: second at z 0
// comes before first at z 1. Removal by tag takes that one match and leaves the other child in
// place.
TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    RefPtr<Node> parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 1, 7);
    parent->addChild(second, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), second) << "the first in drawing order";
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    parent->removeChildByTag(8);  // nothing there: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    first->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // first can still be read after its removal because no frame has run in this test, so the pool
    // still holds the reference from create.
    EXPECT_EQ(first->getParent(), nullptr);
}

// A refused child stays where it was, and the second parent is left unchanged. A null child is
// ignored in the same way.
TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    std::vector<std::string> log;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<TracingNode> parent = TracingNode::create("parent", &log);
    parent->addChild(TracingNode::create("child", &log));
    scene->addChild(parent);
    EXPECT_TRUE(log.empty()) << "nothing runs before the scene does";

    runScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"enter child", "enter parent"}));
    EXPECT_TRUE(parent->isRunning());

    // A child added to a running parent enters at once.
    log.clear();
    parent->addChild(TracingNode::create("late", &log));
    EXPECT_EQ(log, (std::vector<std::string>{"enter late"}));

    log.clear();
    // The exit pass covers the whole subtree before the first cleanup starts. parent is held by a
    // RefPtr, so it can still be asked afterwards whether it is running.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child", "exit late", "cleanup parent",
                                             "cleanup child", "cleanup late"}));
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSchedulesWithoutCleanupPausesThem) {
    RefPtr<Scene> scene = Scene::create();
    runScene(scene);
    RefPtr<Node> kept = Node::create();
    RefPtr<Node> dropped = Node::create();
    int keptTicks = 0;
    // Both nodes get the same long action and the same timer, so the way they are removed is what
    // makes the difference.
    for (Node* node : {kept.get(), dropped.get()}) {
        scene->addChild(node);
        node->runAction(DelayTime::create(10));
        // The comparison adds 1 for kept and 0 for dropped, so the counter follows kept alone.
        node->schedule([&keptTicks, node, &kept](float) { keptTicks += node == kept.get(); }, "tick");
    }

    dropped->removeFromParentAndCleanup(true);
    EXPECT_EQ(dropped->numberOfRunningActions(), 0u);
    EXPECT_FALSE(dropped->isScheduled("tick"));

    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(kept->numberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled("tick"));
    runFrames(3);
    EXPECT_EQ(keptTicks, 0) << "a node off the scene is paused";
    scene->addChild(kept);
    runFrames(3);
    // Adding the node again resumes its timer. The three frames it missed are not made up, so the
    // count is 3 and not 6.
    EXPECT_EQ(keptTicks, 3);
}

// A local point is taken relative to the anchor, scaled, turned and moved to the position, and
// then the parent's transform applies. The anchor lies at (110, 60) in the world, and that point
// stays put while scale and rotation change.
TEST_F(NodeTest, TransformsFollowPositionAnchorScaleAndClockwiseRotation) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 50);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The anchor (10, 5) sits on the position.
    Point world = child->convertToWorldSpace(Point(10, 5));
    EXPECT_FLOAT_EQ(world.x, 110);
    EXPECT_FLOAT_EQ(world.y, 60);

    child->setScale(2);
    // This corner is (10, 5) away from the anchor; doubled that is (20, 10), and added to (110,
    // 60) it gives (130, 70).
    world = child->convertToWorldSpace(Point(20, 10));
    EXPECT_FLOAT_EQ(world.x, 130);
    EXPECT_FLOAT_EQ(world.y, 70);

    // 90 degrees clockwise: a point to the right of the anchor ends up below it.
    child->setScale(1);
    child->setRotation(90);
    // The point is 10 to the right of the anchor, which a quarter turn makes 10 below it: (110, 60
    // - 10).
    world = child->convertToWorldSpace(Point(20, 5));
    EXPECT_NEAR(world.x, 110, 1e-4);
    EXPECT_NEAR(world.y, 50, 1e-4);
    const Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);

    // The box is in the parent's space, not the world's. Turned, the child is 10 wide and 20 high
    // around its position (10, 10), which puts the origin at (5, 0).
    const Rect box = child->boundingBox();
    EXPECT_NEAR(box.origin.x, 5, 1e-4);
    EXPECT_NEAR(box.origin.y, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 10, 1e-4);
    EXPECT_NEAR(box.size.height, 20, 1e-4);

    // Layers and scenes place their corner, not their anchor.
    child->setRotation(0);
    // Without this flag the corner would be at (110 - 10, 60 - 5) = (100, 55).
    child->ignoreAnchorPointForPosition(true);
    world = child->convertToWorldSpace(Point(0, 0));
    EXPECT_FLOAT_EQ(world.x, 110);
    EXPECT_FLOAT_EQ(world.y, 60);
}

// A skew of 45 degrees moves a point sideways by its height times tan 45 = 1, so (0, 10) becomes
// (10, 10).
TEST_F(NodeTest, SkewShearsAlongTheOtherAxis) {
    RefPtr<Node> node = Node::create();
    node->setAnchorPoint(Point(0, 0));
    node->setSkewX(45);
    Point p = node->convertToWorldSpace(Point(0, 10));
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
}

// Without cascading the child shows its own values. With it, the two are multiplied as fractions
// of 255: 100 * 128 / 255 is 50.2, shown as 50, and the white child takes on the parent's colour
// unchanged.
TEST_F(NodeTest, DisplayedOpacityAndColourCascadeOnlyWhenEnabled) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(100);
    parent->setColor(Color3B{255, 0, 128});
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 255, 255}));

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 50);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
}

// The nodes take themselves out while the scheduler is going through its timers. A count of 3
// shows that none was skipped or called twice, and the return to the baseline shows that nothing
// still holds the nodes.
TEST_F(NodeTest, NodesRemovingThemselvesFromTheirOwnCallbacksAreSafe) {
    RefPtr<Scene> scene = Scene::create();
    runScene(scene);
    const std::size_t baseline = Ref::liveObjectCount();
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        node->schedule(
            [node, &calls](float) {
                // Counting comes first, so the lambda uses none of its captures after the removal
                // that unschedules it.
                ++calls;
                node->removeFromParent();  // drops the last reference while the callback runs
            },
            "once-and-gone");
    }
    runFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Ref::liveObjectCount(), baseline);
}
