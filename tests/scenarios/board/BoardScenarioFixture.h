#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/CellSprite.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

// A game screen started as a new game, driven through the headless harness, with helpers to reach
// play, paint the board with a known layout and tap places.
class BoardScenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { harness.reset(); }

    GamePlayLayer* screen() const;
    VariableBank* bank() const { return VariableBank::sharedBank(); }
    CellSprite* cellMadeFor(int row, int column) const;
    // Runs until the board has dropped in and play begins; fails the test if it never does.
    void reachPlay();
    // Repaints the board: rows listed from the top (row 9) down, one letter per column:
    // Y yellow, R red, G green, B blue, P pink.
    void paint(const std::vector<std::string>& rowsTopFirst);
    // A board layout without any group, for paint(): horizontal neighbours differ by one colour,
    // vertical ones by two.
    static std::vector<std::string> noGroups();
    // Plays a board whose only group is one pair (20 points, 98 cells left, no bonus) and runs until
    // the lose dialog opens; false when it never does.
    bool loseWithOnePair();
    // Taps the centre of board place (row, column).
    void tapPlace(int row, int column);
    // Runs until every visible cell rests, wobble over, at its target place (or `maxFrames`).
    void settle(int maxFrames = 600);
    // Visible cells on the board.
    int visibleCells() const;

    std::unique_ptr<GameHarness> harness;
};
