/*
 * Runs the real game screen under a harness so that scenarios can lay out a board and tap it. Once
 * a new game is on screen, a scenario waits for play, paints over the cells already there, then
 * taps and waits for the board to rest. Painting finds cells by creation place, so it belongs
 * before the first pop or fall. Rows count from the bottom, but painted pictures list the top row
 * first.
 */
#include "BoardScenarioFixture.h"

#include "engine/scene/Scene.h"

void BoardScenario::SetUp() {
    harness = std::make_unique<GameHarness>();
    bank()->setFromType(EnterNewGame);
    bank()->setIsDoubleClick(false);
    harness->runScene(GamePlayLayer::scene());
    ASSERT_NE(screen(), nullptr);
}

GamePlayLayer* BoardScenario::screen() const {
    return dynamic_cast<GamePlayLayer*>(harness->sceneChild(GamePlayLayer::kTag));
}

CellSprite* BoardScenario::cellMadeFor(int row, int column) const {
    return VariableCell::sharedBank()->getCellSpriteArray(row, column);
}

void BoardScenario::reachPlay() {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(harness->runUntil([this] { return bank()->getGameState() == GameStatePlay; }, 60 * 10));
}

void BoardScenario::paint(const std::vector<std::string>& rowsTopFirst) {
    ASSERT_EQ(rowsTopFirst.size(), 10u);
    // A letter's index is cast to CellType, so 'G' paints type 2.
    const std::string letters = "YRGBP";
    for (int line = 0; line < 10; ++line) {
        ASSERT_EQ(rowsTopFirst[line].size(), 10u);
        for (int column = 0; column < 10; ++column) {
            auto colour = letters.find(rowsTopFirst[line][column]);
            ASSERT_NE(colour, std::string::npos);
            cellMadeFor(9 - line, column)->changeCellType(static_cast<CellType>(colour));
        }
    }
}

std::vector<std::string> BoardScenario::noGroups() {
    const std::string letters = "YRGBP";
    std::vector<std::string> rows;
    for (int row = 9; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < 10; ++column) {
            // One step right adds 1 and one step up adds 2, modulo 5, so neighbours always differ:
            // row 0 starts with Y, row 1 with G.
            line += letters[(2 * row + column) % 5];
        }
        rows.push_back(line);
    }
    return rows;
}

bool BoardScenario::loseWithOnePair() {
    std::vector<std::string> rows = noGroups();
    // The last string is the bottom row, which now starts YY. Once that pair pops, columns 0 and 1
    // drop by one and still match no neighbour, so no move is left.
    rows[9][1] = rows[9][0];
    paint(rows);
    tapPlace(0, 0);
    return harness->runUntil([this] { return harness->sceneChild(GamePlayLayer::kLoseTag) != nullptr; },
                             60 * 30);
}

void BoardScenario::tapPlace(int row, int column) {
    harness->tap(column * CellSprite::kCellSize + CellSprite::kCellSize / 2,
                 row * CellSprite::kCellSize + CellSprite::kBoardBottom);
}

void BoardScenario::settle(int maxFrames) {
    harness->runUntil(
        [] {
            for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
                auto* cell = static_cast<CellSprite*>(object);
                // A resting state is not enough: a cell may already be bound for another place.
                bool atTarget = cell->getRow() == cell->getEndRow() && cell->getCol() == cell->getEndCol();
                if (cell->isCellVisible() &&
                    (!isStaticState(cell->getActionState()) || !atTarget || cell->getIsDancing())) {
                    return false;
                }
            }
            return true;
        },
        maxFrames);
}

int BoardScenario::visibleCells() const {
    int count = 0;
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        count += static_cast<CellSprite*>(object)->isCellVisible() ? 1 : 0;
    }
    return count;
}
