// The keyboard's and the gamepad's cursor plays a level as the mouse does: the arrows walk it over the
// board, Enter taps where it stands, the tool keys go through the tools' confirmation and price check,
// the cursor walks the top dialog's buttons while one is open and comes back to its cell after, and it
// is drawn where it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Common/DialogStack.h"
#include "PlayCursor.h"
#include "ToolScenarioFixture.h"
#include "engine/scene/Director.h"

namespace {

engine::Point centreOf(const engine::Rect& box) {
    return engine::Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
}

// Where board place (row, column) rests on screen.
engine::Point placeCentre(int row, int column) {
    return engine::Point(column * CellSprite::kCellSize + CellSprite::kCellSize / 2,
                         row * CellSprite::kCellSize + CellSprite::kBoardBottom);
}

class PlayCursorScenario : public ToolScenario {
protected:
    // Presses `names` in turn, a frame apart, as the desktop hands them over.
    void keys(std::initializer_list<const char*> names, int times = 1) {
        for (int i = 0; i < times; ++i) {
            for (const char* name : names) {
                cursor.press(name);
                harness->runFrames(1);
            }
        }
    }
    // The centre of what the cursor stands on, or (-1, -1) when it stands nowhere.
    engine::Point standsAt() const {
        const auto box = cursor.getTargetBox();
        return box ? centreOf(*box) : engine::Point(-1, -1);
    }
    // Whether the cursor stands on one of the top dialog's buttons.
    bool standsOnTheTopDialog() const {
        const DialogStack* stack = DialogStack::running();
        if (!stack || stack->empty()) {
            return false;
        }
        const engine::Point at = standsAt();
        for (engine::Node* target : stack->topTargets()) {
            const engine::Rect box = target->nodeToWorldTransform().applyToBox(
                engine::Rect(engine::Point(), target->getContentSize()));
            if (std::fabs(centreOf(box).x - at.x) < 0.5f && std::fabs(centreOf(box).y - at.y) < 0.5f) {
                return true;
            }
        }
        return false;
    }
    // Presses the confirmation's use button with the cursor (the leftmost of its buttons).
    void useWithKeys() {
        harness->runSeconds(0.7f);  // the dialog's pop
        ASSERT_TRUE(standsOnTheTopDialog());
        keys({"left"}, 3);
        keys({"enter"});
        EXPECT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr)
            << "the use button was not pressed";
    }

    PlayCursor cursor;
};

TEST_F(PlayCursorScenario, ArrowsWalkTheBoardEnterTapsWhereTheCursorStandsAndItIsDrawnThere) {
    std::vector<std::string> rows = boardWithSparePair();
    rows[9][0] = rows[9][1];  // a pair at the bottom left
    paint(rows);
    EXPECT_FALSE(cursor.getTargetBox()) << "no cursor before the first key";

    keys({"left"});
    EXPECT_TRUE(cursor.isShown());
    const engine::Point first = standsAt();
    EXPECT_LT(std::fabs(first.x - 160), 32)
        << "the first key shows the cursor mid-board and does not move it";
    EXPECT_LT(std::fabs(first.y - 240), 32);

    keys({"left", "down"}, 10);  // into the corner, where it stops
    EXPECT_EQ(standsAt(), placeCentre(0, 0));
    keys({"pad-right"});
    EXPECT_EQ(standsAt(), placeCentre(0, 1));
    keys({"up", "pad-down"});
    EXPECT_EQ(standsAt(), placeCentre(0, 1));

    // Drawn as a gold frame just outside the cell.
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    harness->drawFrame();
    const engine::Rect box = *cursor.getTargetBox();
    const engine::Point ring = engine::Director::getInstance()->convertToUI(
        engine::Point(box.origin.x - 0.75f, box.origin.y + box.size.height / 2));
    const auto pixelAtRing = [&] {
        const std::vector<std::uint8_t> pixels = renderer->readPixels();
        const std::size_t at =
            (static_cast<std::size_t>(ring.y) * static_cast<std::size_t>(renderer->getOutputSize().width) +
             static_cast<std::size_t>(ring.x)) *
            4;
        return engine::Color4B{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    };
    const engine::Color4B beneath = pixelAtRing();
    cursor.draw(*renderer);
    const engine::Color4B drawn = pixelAtRing();
    EXPECT_EQ(drawn.r, 255);
    EXPECT_EQ(drawn.g, 210);
    EXPECT_EQ(drawn.b, 60);
    EXPECT_FALSE(beneath == drawn);
    cursor.hide();
    EXPECT_FALSE(cursor.isShown());

    // What a key does never depends on whether the cursor shows: Space pops the pair.
    keys({"space"});
    EXPECT_EQ(bank()->getSteps(), 1);
    finishMove();
    EXPECT_EQ(visibleCells(), 98);
}

TEST_F(PlayCursorScenario, ToolKeysAndButtonsGoThroughTheConfirmationAndThePriceCheck) {
    struct Case {
        const char* key;
        const char* padButton;
        int coinsShort;  // a purse one short of the price
    };
    const Case cases[] = {
        {"b", "pad-left-shoulder", 99}, {"c", "pad-right-shoulder", 199}, {"u", "pad-y", 49}};
    playAMoveToUndo();
    for (const Case& c : cases) {
        for (const char* key : {c.key, c.padButton}) {
            bank()->setCoins(c.coinsShort);
            keys({key});
            EXPECT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << key;
            harness->runSeconds(0.7f);
            EXPECT_TRUE(standsOnTheTopDialog()) << key;
            keys({"pad-b"});  // back closes it
            harness->runSeconds(0.7f);
            EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << key;
            EXPECT_EQ(bank()->getCoins(), c.coinsShort) << key;
        }
    }

    // With the coins, the bomb is confirmed with the cursor, armed, and used where the cursor stands.
    bank()->setCoins(1000);
    keys({"down", "left"}, 10);
    keys({"up"}, 3);
    const engine::Point cell = standsAt();
    EXPECT_EQ(cell, placeCentre(3, 0));
    keys({"b"});
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
    useWithKeys();
    EXPECT_TRUE(bank()->getIsBomb());
    EXPECT_EQ(bank()->getCoins(), 1000) << "the bomb is paid when it goes off";
    EXPECT_EQ(standsAt(), cell) << "back where it stood before the dialog";
    keys({"enter"});
    EXPECT_EQ(bank()->getBombTimes(), 1);
    EXPECT_EQ(bank()->getCoins(), 900);
}

TEST_F(PlayCursorScenario, DigitsChooseTheColoursLeftToRightAndPausePauses) {
    paint(boardWithSparePair());
    bank()->setCoins(1000);
    keys({"c"});
    useWithKeys();
    ASSERT_TRUE(bank()->getIsChangeColor());
    // The choices lie left to right as blue, red, green, yellow and pink.
    keys({"3"});
    EXPECT_EQ(bank()->getColorTag(), CellGreen);
    keys({"5"});
    EXPECT_EQ(bank()->getColorTag(), CellPink);

    keys({"p"});
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
    harness->runSeconds(0.7f);
    EXPECT_TRUE(standsOnTheTopDialog());
    keys({"pad-start", "b", "3"});  // the screen's buttons are out of reach under the dialog
    EXPECT_EQ(DialogStack::running()->size(), 1);
    EXPECT_EQ(bank()->getColorTag(), CellPink);
    keys({"pad-b"});
    harness->runSeconds(0.7f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
}

}  // namespace
