/*
 * Drives menus through the director's touch queue and checks which item callback fires, whether
 * the layer below sees the touch, and what is drawn or where items are placed. The fixture puts a
 * touch-counting layer into an offscreen scene, and the touch tests add a menu on top of it.
 * Touches are queued first and take effect when a frame runs, so expectations on callbacks and on
 * the layer's counter come after that frame. The alignment and missing-picture cases need neither
 * touches nor drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OffscreenStage.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// A full-screen layer under the menu that claims every touch it is offered.
class BoardLayer : public Layer {
public:
    // The layer is handed to the autorelease pool before it is returned, so the caller must attach
    // it to a parent to keep it alive.
    static BoardLayer* create() {
        auto* layer = new BoardLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. The counter goes up when a finger goes down, not for moves
    // or lifts, so one whole drag adds 1.
    bool ccTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class MenuTest : public ::testing::Test {
protected:
    // The layer enters the scene before any menu does. The scene keeps it alive, and `board` is a
    // plain pointer for reading the counter.
    void SetUp() override {
        board = BoardLayer::create();
        stage.getScene()->addChild(board);
    }

    // A finger down at `from`, through `via`, up at the last point (design points).
    void drag(const std::vector<Point>& path) {
        // Frame coordinates are twice the design points and count y from the top, while design y
        // counts from the bottom. With the 96-high frame, the point (13, 27) is queued as x 26, y
        // 96 - 54 = 42. The path must not be empty, because front() and back() are read
        // unconditionally. A path of one point queues a press and a lift with no move, and a
        // single frame then handles the whole gesture.
        Director* director = Director::getInstance();
        const float height = director->getFrameSize().height;
        director->queueTouchBegan(1, path.front().x * 2, height - path.front().y * 2);
        for (std::size_t i = 1; i < path.size(); ++i) {
            director->queueTouchMoved(1, path[i].x * 2, height - path[i].y * 2);
        }
        director->queueTouchEnded(1, path.back().x * 2, height - path.back().y * 2);
        director->mainLoop(1.0f / 60, false);
    }
    void tap(float x, float y) { drag({Point(x, y)}); }

    // The callback keeps a reference to `fired` but its own copy of `name`, so the vector must
    // outlive every tap on the item while the name may be a temporary.
    MenuItem* addItem(Menu* menu, Point at, std::vector<std::string>& fired, const std::string& name) {
        MenuItem* item = MenuItem::create(Size(8, 8), [&fired, name](Ref*) { fired.push_back(name); });
        item->setPosition(at);
        menu->addChild(item);
        return item;
    }

    OffscreenStage stage;
    BoardLayer* board = nullptr;
};

TEST_F(MenuTest, TapOnAnItemFiresItAndSwallowsTheTouchBeforeTheLayer) {
    std::vector<std::string> fired;
    Ref* sender = nullptr;
    MenuItem* item = MenuItem::create(Size(8, 8), [&](Ref* from) {
        sender = from;
        fired.push_back("item");
    });
    item->setPosition(16, 24);  // spans 12..20 × 20..28
    Menu* menu = Menu::create({item});
    stage.getScene()->addChild(menu);
    Director::getInstance()->mainLoop(1.0f / 60, false);

    // The point lies near the upper left corner, inside 12..20 × 20..28, so the whole rectangle
    // counts as the item and not just its centre.
    tap(13, 27);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(sender, item);
    EXPECT_EQ(board->touches, 0);

    tap(22, 24);  // beside the item: the layer gets it
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(board->touches, 1);
}

TEST_F(MenuTest, WhatKeepsAnItemFromFiring) {
    struct Case {
        const char* name;
        void (*setUp)(Menu*, MenuItem*);
        std::vector<Point> path;
    };
    const std::vector<Case> cases = {
        {"disabled item", [](Menu*, MenuItem* item) { item->setEnabled(false); }, {{16, 24}}},
        {"disabled menu", [](Menu* menu, MenuItem*) { menu->setEnabled(false); }, {{16, 24}}},
        {"hidden item", [](Menu*, MenuItem* item) { item->setVisible(false); }, {{16, 24}}},
        {"hidden menu", [](Menu* menu, MenuItem*) { menu->setVisible(false); }, {{16, 24}}},
        {"finger slid off before lifting", [](Menu*, MenuItem*) {}, {{16, 24}, {16, 40}}},
    };
    // Each round builds its own menu, resets the counter and removes the menu at the end. A menu
    // left behind would sit over the same spot and could take the next round's touch.
    for (const Case& c : cases) {
        std::vector<std::string> fired;
        Menu* menu = Menu::create();
        MenuItem* item = addItem(menu, Point(16, 24), fired, "item");
        stage.getScene()->addChild(menu);
        Director::getInstance()->mainLoop(1.0f / 60, false);
        c.setUp(menu, item);
        board->touches = 0;
        drag(c.path);
        EXPECT_TRUE(fired.empty()) << c.name;
        // A finger that slid off was claimed by the menu; in every other case the layer had it.
        EXPECT_EQ(board->touches, c.path.size() > 1 ? 0 : 1) << c.name;
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, FingerSlidingOntoAnotherItemFiresThatOne) {
    std::vector<std::string> fired;
    Menu* menu = Menu::create();
    addItem(menu, Point(8, 24), fired, "left");
    addItem(menu, Point(24, 24), fired, "right");
    stage.getScene()->addChild(menu);
    Director::getInstance()->mainLoop(1.0f / 60, false);
    // The items span x 4..12 and 20..28, so the finger starts on the left one, crosses a gap at 16
    // that belongs to neither, and lifts on the right one.
    drag({Point(8, 24), Point(16, 24), Point(24, 24)});
    EXPECT_EQ(fired, std::vector<std::string>{"right"});
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    Menu* menu = Menu::create();
    int calls = 0;
    // The menu is detached while its own item's callback is still running, so the touch handling
    // has to survive losing its parent midway. The second tap then finds no menu and reaches the
    // layer, which is why the layer counts 1 and not 2.
    MenuItem* item = MenuItem::create(Size(8, 8), [&](Ref*) {
        ++calls;
        menu->removeFromParent();
    });
    item->setPosition(16, 24);
    menu->addChild(item);
    stage.getScene()->addChild(menu);
    Director::getInstance()->mainLoop(1.0f / 60, false);
    tap(16, 24);
    EXPECT_EQ(calls, 1);
    tap(16, 24);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(board->touches, 1);
}

TEST_F(MenuTest, SpriteItemShowsItsSelectedPictureWhilePressed) {
    const std::string red = stage.writePng("red-hd.png", 8, 8, [](int, int) {
        return Color4B{255, 0, 0, 255};
    });
    const std::string green = stage.writePng("green-hd.png", 8, 8, [](int, int) {
        return Color4B{0, 255, 0, 255};
    });
    const std::string grey = stage.writePng("grey-hd.png", 8, 8, [](int, int) {
        return Color4B{90, 90, 90, 255};
    });
    int fired = 0;
    MenuItemImage* item = MenuItemImage::create(red, green, grey, [&](Ref*) { ++fired; });
    ASSERT_TRUE(item);
    // The 8×8 pixel "-hd" picture measures 4×4 points, so at (16, 24) the item covers 14..18 ×
    // 22..26.
    EXPECT_EQ(item->getContentSize(), Size(4, 4));
    item->setPosition(16, 24);
    stage.getScene()->addChild(Menu::createWithItem(item));
    stage.drawFrame();
    expectColorNear(stage.colorAt(16, 24), {255, 0, 0, 255}, "normal");

    Director* director = Director::getInstance();
    // This is the design point (16, 24). Press and lift are queued in separate frames here, unlike
    // in tap(), so that the pressed state can be drawn in between.
    director->queueTouchBegan(1, 32, 96 - 48);
    stage.drawFrame();
    expectColorNear(stage.colorAt(16, 24), {0, 255, 0, 255}, "selected");
    director->queueTouchEnded(1, 32, 96 - 48);
    stage.drawFrame();
    expectColorNear(stage.colorAt(16, 24), {255, 0, 0, 255}, "normal again");
    EXPECT_EQ(fired, 1);

    item->setEnabled(false);
    stage.drawFrame();
    expectColorNear(stage.colorAt(16, 24), {90, 90, 90, 255}, "disabled");
    tap(16, 24);
    EXPECT_EQ(fired, 1);

    // Replacing the normal picture (as a sound switch does) keeps the item working.
    item->setEnabled(true);
    // Grey is also the disabled picture, so the colour alone does not show the item's state; the
    // tap that fires afterwards does.
    item->setNormalImage(Sprite::create(grey));
    stage.drawFrame();
    expectColorNear(stage.colorAt(16, 24), {90, 90, 90, 255}, "replaced normal");
    tap(16, 24);
    EXPECT_EQ(fired, 2);
}

TEST_F(MenuTest, ItemsFromMissingPicturesStillExistAndLog) {
    MenuItemImage* item = MenuItemImage::createWithSpriteFrameNames("absent.png", "", [](Ref*) {});
    ASSERT_TRUE(item);
    EXPECT_EQ(stage.countLog("absent.png"), 1);
    EXPECT_EQ(item->getContentSize(), Size());
}

TEST_F(MenuTest, AlignsItemsAroundTheMenuOrigin) {
    std::vector<std::string> fired;
    Menu* menu = Menu::create();
    MenuItem* a = addItem(menu, Point(), fired, "a");
    MenuItem* b = addItem(menu, Point(), fired, "b");
    MenuItem* c = addItem(menu, Point(), fired, "c");
    // Three items 8 high with two gaps of 2 take 28 points, so the first centre is at 14 - 4 = 10
    // and each next one is 10 lower.
    menu->alignItemsVertically(2);
    EXPECT_EQ(a->getPosition(), Point(0, 10));
    EXPECT_EQ(b->getPosition(), Point(0, 0));
    EXPECT_EQ(c->getPosition(), Point(0, -10));
    // Across, the row is 3 × 8 + 2 × 4 = 32 wide, so centres start at -16 + 4 = -12 and step by
    // 12. The y values from the vertical layout are reset to 0.
    menu->alignItemsHorizontally(4);
    EXPECT_EQ(a->getPosition(), Point(-12, 0));
    EXPECT_EQ(c->getPosition(), Point(12, 0));
}

}  // namespace
}  // namespace engine
