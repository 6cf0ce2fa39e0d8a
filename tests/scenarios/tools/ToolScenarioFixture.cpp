/*
 * Gives tool tests their shared moves: painting boards, pressing buttons by the frame they show,
 * and buying a tool through its confirmation. SetUp leaves the level in play and at rest, which
 * the other helpers count on. An ASSERT in a helper ends that helper, not the test that called it.
 */
#include "ToolScenarioFixture.h"

#include "StateDump.h"
#include "engine/text/LabelAtlas.h"
#include "screens/CoinConfirmLayer.h"

void ToolScenario::SetUp() {
    BoardScenario::SetUp();
    // The base's fatal failure returns from its own SetUp alone, so it is checked here before the
    // game is driven further.
    if (HasFatalFailure()) {
        return;
    }
    reachPlay();
    settle();
}

std::vector<std::string> ToolScenario::boardWithSparePair() {
    std::vector<std::string> rows = noGroups();
    rows[0][8] = rows[0][9];
    return rows;
}

void ToolScenario::paintAsDealt(const std::vector<std::string>& rowsTopFirst) {
    paint(rowsTopFirst);
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        cell->addSteps(cell->getRow(), cell->getCol(), 0);
    }
}

void ToolScenario::press(const std::string& frame) {
    ASSERT_TRUE(harness->tapFrame(frame)) << "nothing visible shows " << frame;
    harness->runFrames(1);
}

void ToolScenario::pressLast(const std::string& frame) {
    engine::Point centre;
    int count = 0;
    // Asks for the 1st, 2nd, 3rd match until one is missing: with three shown, count ends at 3 and
    // the third is tapped.
    while (StateDump::findShownCentre(frame, count + 1, centre)) {
        ++count;
    }
    ASSERT_GT(count, 0) << "nothing visible shows " << frame;
    ASSERT_TRUE(harness->tapFrame(frame, count));
    harness->runFrames(1);
}

void ToolScenario::buyTool(const std::string& toolFrame, int price) {
    press(toolFrame);
    auto* confirm = dialog<CoinConfirmLayer>(GamePlayLayer::kConfirmTag);
    ASSERT_NE(confirm, nullptr) << toolFrame << " opened no confirmation";
    EXPECT_EQ(confirm->price(), price) << toolFrame;
    harness->runSeconds(0.7f);  // the dialog's pop
    press("confirm_use.png");
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
}

void ToolScenario::finishMove() {
    settle();
    // Points and coins still owed must reach zero. The wait gives up quietly after 600 frames, so
    // the test's own checks catch a stall.
    harness->runUntil([this] { return bank()->getScoreWillAdd() == 0 && bank()->getCoinsWillAdd() == 0; },
                      60 * 10);
    harness->runSeconds(3.0f);
}

void ToolScenario::playAMoveToUndo() {
    std::vector<std::string> rows = boardWithSparePair();
    rows[9][0] = rows[9][1];
    paint(rows);
    tapPlace(0, 0);
    finishMove();
}

bool ToolScenario::showsCharge(const std::string& text) const {
    for (const auto& child : screen()->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelAtlas*>(child.get());
            label && label->getString() == text) {
            return true;
        }
    }
    return false;
}
