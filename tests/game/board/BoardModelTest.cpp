// The board's rules played on the model alone: no engine, no sprites, every cell a BoardCell of the
// model's own.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/Rand48.h"

namespace {

using Picture = std::vector<std::string>;

// A letter's position is the number lay casts to a CellType, so 'G' makes type 2. The order has to
// follow the enum, or the pictures come out in other colours.
constexpr const char kLetters[] = "YRGBP";
const std::vector<int> kWobble = {-3, 0, 3, 0};
// Well under the 0.1 s beyond which advance moves nothing, so each call really plays a frame.
constexpr float kFrame = 1.0f / 60;

// Boards as pictures, top row first: a colour letter is a cell at rest, a lower-case letter one of that
// colour that is still falling, '.' an empty place. Cells are made row by row from the bottom.
void lay(BoardModel& model, const Picture& picture) {
    model.clear();
    const int rows = static_cast<int>(picture.size());
    for (int row = 0; row < rows; ++row) {
        const std::string& line = picture[rows - 1 - row];
        for (int column = 0; column < static_cast<int>(line.size()); ++column) {
            const char mark = line[column];
            if (mark == '.') {
                continue;
            }
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(mark)));
            BoardCell& cell = model.addCell(static_cast<CellType>(std::string(kLetters).find(upper)));
            // Present place, goal and origin start out equal, so settledGrid shows the picture
            // itself until a move gives cells new goals.
            cell.row = cell.endRow = cell.oriRow = row;
            cell.col = cell.endCol = cell.oriCol = column;
            cell.x = BoardCell::restingX(column);
            cell.y = BoardCell::restingY(row);
            cell.resetTargetPositionY();
            // A falling cell gets the same place and position as a resting one. The state alone
            // keeps it out of staticCellAt, groups and the probe.
            cell.actionState = mark == upper ? StateIdle : StateFalling;
            // The starting place goes in as step 0; the tests number their moves from 1, so
            // undoing move 1 leaves this record alone.
            cell.addStep(row, column, 0);
        }
    }
}

// The settled board as text, bottom rows only as many as given.
std::string settled(const BoardModel& model) {
    // Reads the places the cells are bound for, so it gives the final board straight after a pop,
    // before any frame has been played. For where cells stand now, the tests use staticGrid.
    std::string text;
    for (const std::string& line : model.settledGrid().picture()) {
        text += line + "\n";
    }
    return text;
}

std::string shown(const BoardGrid& grid) {
    std::string text;
    for (const std::string& line : grid.picture()) {
        text += line + "\n";
    }
    return text;
}

// The bottom rows of a board, each filled up with empty places to ten, under empty rows up to ten.
Picture bottom(Picture rows) {
    // Pads on the right, so "RB" fills columns 0 and 1; a row longer than ten would be cut.
    for (std::string& row : rows) {
        row.resize(10, '.');
    }
    rows.insert(rows.begin(), 10 - rows.size(), "..........");
    return rows;
}

// Plays frames until every cell stands still again (or gives up after ten seconds).
bool settle(BoardModel& model) {
    // One pass is one frame: falls are released, the cells advance, then slides may start. The
    // bound turns a board that never comes to rest into a false that the callers assert on,
    // instead of a hang.
    for (int frame = 0; frame < 600; ++frame) {
        const bool busy = model.releaseFalls();
        model.advance(kFrame, kWobble);
        // The && matters: startSlides changes the model, and it is not called at all in a frame
        // where releaseFalls reported work.
        const bool sliding = !busy && model.startSlides();
        if (!busy && !sliding && model.probe() >= 0) {
            bool still = true;
            for (const BoardCell* cell : model.cells()) {
                // Popped cells stay in the model's list, so hidden and gone ones have to count as
                // still, or no board with a pop would settle.
                still = still && (!cell->visible || cell->isStatic() || cell->actionState == StateGone);
            }
            if (still) {
                return true;
            }
        }
    }
    return false;
}

TEST(BoardModelTest, TheGroupUnderATapIsTheGridsGroupInSearchOrder) {
    BoardModel model;
    // A ring with a tail: the search goes down first, then up, right and left, never straight back.
    lay(model, bottom({"RRR.", "R.RG", "RRRR"}));
    BoardCell* tapped = model.staticCellAt(1, 0);
    const std::vector<BoardCell*> group = model.groupFrom(tapped);
    std::vector<std::pair<int, int>> places;
    for (const BoardCell* cell : group) {
        places.emplace_back(cell->row, cell->col);
    }
    // Depth first: from (1,0) down to (0,0), right to (0,2), then up and round the ring to (2,0).
    // The way right from (0,2) is tried after that whole branch, which puts the tail (0,3) last
    // although it touches the fourth cell found.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2},
                                                       {2, 2}, {2, 1}, {2, 0}, {0, 3}};
    EXPECT_EQ(places, expected);
    EXPECT_EQ(static_cast<int>(group.size()), model.staticGrid().groupOf(1, 0).size);
}

TEST(BoardModelTest, CellsOnTheirWayAreInNoGroupAndTheProbeSeesOnlyStandingCells) {
    BoardModel model;
    lay(model, bottom({"r.", "RB"}));
    // A cell without a matching neighbour comes back as a group of one, so callers must check for
    // two or more before they pop.
    EXPECT_EQ(model.groupFrom(model.staticCellAt(0, 0)).size(), 1u);
    // The probe gives 0 when no cell stands, 1 when cells stand but none form a group, and 2 when
    // there is a group to pop. The falling red above the standing one does not make a pair yet.
    EXPECT_EQ(model.probe(), 1);
    lay(model, bottom({"R.", "RB"}));
    EXPECT_EQ(model.probe(), 2);
    lay(model, bottom({"r"}));
    EXPECT_EQ(model.probe(), 0);
    EXPECT_EQ(model.staticCellAt(0, 0), nullptr);
}

TEST(BoardModelTest, APopHandsEachCellItsShareAndTimers) {
    BoardModel model;
    lay(model, bottom({"RRRR"}));
    Rand48 random = Rand48::seeded(1);
    const BoardModel::Pop pop = model.pop(model.groupFrom(model.cells()[0]), 1, random);
    EXPECT_EQ(pop.points, 80);
    ASSERT_EQ(pop.order.size(), 4u);
    for (int index = 0; index < 4; ++index) {
        const BoardCell* cell = pop.order[index];
        // The shares are 5, 15, 25 and 35, which add up to the 80 points of the pop.
        EXPECT_EQ(cell->score, 10 * index + 5);
        EXPECT_EQ(cell->disAppearIndex, index);
        EXPECT_FLOAT_EQ(cell->keepTimeToBomb, 130.0f + 100 * index);
        EXPECT_FLOAT_EQ(cell->keepTime, 360.0f);
        EXPECT_EQ(cell->actionState, StateDisappearing);
        // Row -1 under the move's number records that the cell has left the board.
        EXPECT_EQ(cell->steps.at(1).row, -1);
    }
    // The score moment of the last cell, 130 + 3 * 100.
    EXPECT_FLOAT_EQ(pop.lastScoreTime, 430.0f);
    EXPECT_FLOAT_EQ(pop.totalY, BoardCell::restingY(0));

    // Bursts 130 ms before each score moment; the wait is over for all at 360 ms.
    std::vector<int> burstFrames(4, -1);
    // Starting at -1 makes an event that did not come fail the comparison below.
    std::vector<int> scoreFrames(4, -1);
    for (int frame = 1; frame <= 40; ++frame) {
        for (int index = 0; index < 4; ++index) {
            const BoardCell::Events events = pop.order[index]->advance(kFrame, kWobble);
            if (events.burst) {
                burstFrames[index] = frame;
            }
            if (events.handOut) {
                scoreFrames[index] = frame;
            }
        }
    }
    for (int index = 0; index < 4; ++index) {
        // Frame n ends at n * 16.67 ms, and an event shows in the first frame that reaches its
        // time. Taking 1 ms off keeps a time that falls right on a frame's end in that frame: 100
        // ms gives 99 / 16.67 = 5.9, so frame 6. For index 0 the -1 truncates to 0 and gives frame
        // 1.
        EXPECT_EQ(burstFrames[index], static_cast<int>((100 * index - 1) / (1000 * kFrame)) + 1) << index;
        EXPECT_EQ(scoreFrames[index], static_cast<int>((130 + 100 * index - 1) / (1000 * kFrame)) + 1)
            << index;
        EXPECT_EQ(pop.order[index]->actionState, StateGone);
    }
}

TEST(BoardModelTest, PraiseTiersByGroupSize) {
    struct Case {
        int size;
        EffectType effect;
        int coins;
    };
    // The pairs 6 and 7, 10 and 11, 22 and 23 lie on either side of a tier's edge; 100 is the
    // whole board in one group.
    for (const Case& c : std::vector<Case>{{2, EffectNone, 0},
                                           {6, EffectNone, 0},
                                           {7, EffectFish1, 4},
                                           {10, EffectFish1, 4},
                                           {11, EffectFish2, 8},
                                           {15, EffectFish3, 16},
                                           {19, EffectFish4, 36},
                                           {22, EffectFish4, 36},
                                           {23, EffectFish5, 100},
                                           {100, EffectFish5, 100}}) {
        const BoardModel::Praise praise = BoardModel::praiseFor(c.size);
        EXPECT_EQ(praise.effect, c.effect) << c.size;
        EXPECT_EQ(praise.coins, c.coins) << c.size;
    }
    EXPECT_FLOAT_EQ(BoardModel::praiseFor(7).keepTime, 460.0f);
}

TEST(BoardModelTest, CloseUpSendsCellsDownAndLeftAsTheGridPops) {
    struct Case {
        const char* what;
        Picture before;
        int row, column;
        Picture after;
    };
    const std::vector<Case> cases = {
        {"cells above a pair fall into the gap", bottom({"Y.........", "R.........", "RB........"}), 1, 0,
         bottom({"YB........"})},
        {"an emptied column 3 moves columns 4-9 one to the left", bottom({"...G......", "YRBGPYRBGP"}), 0, 3,
         bottom({"YRBPYRBGP."})},
        {"two emptied columns shift the ones right of them by one and by two",
         bottom({".PPP......", "YPBPRG...."}), 0, 1, bottom({"YBRG......"})},
        {"a bent group across columns and rows", bottom({"R.B.......", "GGGY......", "BGGY......"}), 1, 1,
         bottom({"R.Y.......", "BBY......."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardModel model;
        lay(model, c.before);
        // Has to be copied before the model pops, since settledGrid shows the closed-up board as
        // soon as pop returns. The same tap is then played on both.
        BoardGrid grid = model.settledGrid();
        Rand48 random = Rand48::seeded(3);
        model.pop(model.groupFrom(model.staticCellAt(c.row, c.column)), 1, random);
        grid.pop(grid.groupOf(c.row, c.column));
        EXPECT_EQ(settled(model), shown(grid));
        // Checked against the drawn picture too, so an error shared by model and grid still shows.
        EXPECT_EQ(model.settledGrid().picture(), c.after);
        // The cells then really go there, and every place is recorded under the move.
        ASSERT_TRUE(settle(model));
        EXPECT_EQ(shown(model.staticGrid()), shown(grid));
        for (const BoardCell* cell : model.cells()) {
            // Popped cells are left out because their record holds row -1. Cells that did not move
            // need a record as well: at() throws without one.
            if (cell->isLive()) {
                EXPECT_EQ(cell->steps.at(1).row, cell->endRow);
                EXPECT_EQ(cell->steps.at(1).column, cell->endCol);
            }
        }
    }
}

TEST(BoardModelTest, DealtBoardsPlayedMoveByMoveMatchTheGridAtRest) {
    // The model with its cells on their way, frame by frame, ends every move where the grid's rules say.
    for (int level : {1, 6, 30}) {
        Rand48 random = Rand48::seeded(level);
        const BoardDealer dealer(level, 0.1f);
        BoardModel model;
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                BoardCell& cell = model.addCell(static_cast<CellType>(
                    BoardDealer::cellColour(model.dealColour(row, column, dealer, random))));
                BoardModel::dropIn(cell, row, column, 600, random);
            }
            // Six frames, 0.1 s, pass between rows, so a row is dealt while the ones below it are
            // still on their way.
            for (int frame = 0; frame < 6; ++frame) {
                model.advance(kFrame, kWobble);
            }
        }
        for (int frame = 0; frame < 600 && !model.allHundredIdle(); ++frame) {
            model.advance(kFrame, kWobble);
        }
        ASSERT_TRUE(model.allHundredIdle());
        // The grid's pop takes no generator, so matching results also show that the model's random
        // draws change neither points nor places.
        Rand48 same = Rand48::seeded(level);
        BoardGrid grid = model.staticGrid();
        int step = 0;
        std::vector<BoardGrid::Group> groups;
        // Lists the groups afresh after each pop and ends when none is left. Each pop removes at
        // least two of the hundred cells, so there are at most 50 moves.
        for (grid.groups(groups); !groups.empty(); grid.groups(groups)) {
            const BoardGrid::Group group = groups.back();
            // Finds the group's lowest cell bit: the & keeps that one bit, and subtracting 1
            // leaves as many ones as there are places below it. Cells 0b1101000 give 0b1000, then
            // 0b111, so bit 3, which is row 3 of column 0. An empty group would not work here.
            const int bit = BoardGrid::popCount((group.cells & (~group.cells + 1)) - 1);
            const int row = bit % BoardGrid::kLane;
            const int column = bit / BoardGrid::kLane;
            BoardCell* tapped = model.staticCellAt(row, column);
            ASSERT_NE(tapped, nullptr);
            EXPECT_EQ(model.pop(model.groupFrom(tapped), ++step, same).points, grid.pop(group));
            ASSERT_TRUE(settle(model));
            // Stops at the first difference, because later taps would be chosen from a board the
            // model no longer has.
            ASSERT_EQ(shown(model.staticGrid()), shown(grid)) << "level " << level << ", move " << step;
        }
        EXPECT_EQ(model.probe(), grid.empty() ? 0 : 1);
    }
}

TEST(BoardModelTest, UndoBringsAMoveBack) {
    BoardModel model;
    lay(model, bottom({"B..", "RRG"}));
    Rand48 random = Rand48::seeded(9);
    // The reds at (0,0) and (0,1) go, so B is bound for (0,0) and G for column 1; the undo has to
    // reverse both moves as well as bring the pair back.
    model.pop(model.groupFrom(model.staticCellAt(0, 0)), 1, random);
    // Undo before any cell of the pop handed out its points: all 20 are never paid.
    BoardModel::Undone undone = model.undo(1);
    EXPECT_EQ(undone.pointsNeverPaid, 20);
    int returned = 0;
    for (const auto& [cell, what] : undone.cells) {
        returned += what == BoardCell::Undo::Returned;
    }
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(settled(model), shown(BoardGrid::fromPicture(bottom({"B..", "RRG"}))));
    for (const BoardCell* cell : model.cells()) {
        EXPECT_TRUE(cell->isStatic());
        // With the record gone, number 1 is free again, and the recolouring below uses it.
        EXPECT_EQ(cell->steps.count(1), 0u);
    }

    // A repainted cell takes its colour back; a cell the step left alone only loses the record.
    BoardCell& blue = *model.staticCellAt(1, 0);
    // Painting a cell in its own colour is refused, so a caller must not count it as a step.
    EXPECT_FALSE(model.recolour(blue, CellBlue, 1));
    ASSERT_TRUE(model.recolour(blue, CellGreen, 1));
    undone = model.undo(1);
    EXPECT_EQ(blue.cellType, CellBlue);
    for (const auto& [cell, what] : undone.cells) {
        EXPECT_EQ(what, cell == &blue ? BoardCell::Undo::Recoloured : BoardCell::Undo::Unchanged);
    }
}

TEST(BoardModelTest, TheBombTakesOneCellWithoutPointsAndTheRestCloseUp) {
    BoardModel model;
    lay(model, bottom({"G.", "RB"}));
    BoardCell& red = *model.staticCellAt(0, 0);
    model.bomb(red, 1);
    EXPECT_TRUE(red.isBomb);
    // Pop numbers its cells from 0, so -2 cannot be mistaken for a place in a pop's order.
    EXPECT_EQ(red.disAppearIndex, -2);
    EXPECT_EQ(settled(model), shown(BoardGrid::fromPicture(bottom({"GB"}))));
    bool burst = false;
    for (int frame = 0; frame < 60; ++frame) {
        const BoardCell::Events events = red.advance(kFrame, kWobble);
        burst = burst || events.burst;
        // A popped cell hands out its share after its burst; a bombed one bursts and hands out
        // nothing.
        EXPECT_FALSE(events.handOut);
    }
    EXPECT_TRUE(burst);
}

TEST(BoardModelTest, CellsLeftAtTheEndTakeTheirSharesOffTheBonus) {
    BoardModel model;
    lay(model, bottom({"YRGBPYRBGP", "RGBPYRBGPY"}));
    EXPECT_EQ(model.popRemaining(3), 20);
    int bonus = 2000;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        for (BoardCell* cell : model.cells()) {
            if (cell->visible) {
                bonus -= cell->advance(kFrame, kWobble).bonusShare;
            }
        }
    }
    // The first ten shares run 20, 60, 100 up to 380 and use up the 2000 exactly. From the
    // eleventh on a share is 0, so twenty cells bring the bonus to 0 and not below it.
    EXPECT_EQ(bonus, BoardGrid::endBonus(20));
    EXPECT_EQ(BoardGrid::bonusShare(3), 100);
    EXPECT_EQ(BoardGrid::bonusShare(11), 0);
}

TEST(BoardModelTest, CellsLeftAtTheEndGoTwoHundredMillisecondsApartThenFifty) {
    BoardModel model;
    lay(model, bottom({"YR........", "RGBPYRBGPY"}));
    ASSERT_EQ(model.popRemaining(3), 12);
    // Per cell in pop order: when its share is handed out, and when its wait is over (ms of its timer).
    const std::vector<std::pair<float, float>> expected = {
        {500, 1200},  {700, 1400},  {900, 1600},  {1100, 1800}, {1300, 2000}, {1500, 2200},
        {1700, 2400}, {1900, 2600}, {2100, 2800}, {2300, 3000}, {2350, 3050}, {2400, 3100}};
    for (const BoardCell* cell : model.cells()) {
        // Counts from 1 here, unlike in a pop, hence the - 1 in the lookups; the two asserts keep
        // them inside the table.
        const int index = cell->disAppearIndex;
        ASSERT_GE(index, 1);
        ASSERT_LE(index, 12);
        EXPECT_FLOAT_EQ(cell->keepTimeToBomb, expected[index - 1].first) << index;
        EXPECT_FLOAT_EQ(cell->keepTime, expected[index - 1].second) << index;
        EXPECT_EQ(cell->actionState, StateDisappearing) << index;
    }
}

TEST(BoardModelTest, CellMotion) {
    // A frame longer than 0.1 s leaves every cell where it was.
    BoardCell falling = BoardCell::made(CellRed);
    falling.y = 300;
    falling.endRow = 0;
    falling.changeState(StateFalling);
    EXPECT_FALSE(falling.advance(0.2f, kWobble).moved);
    EXPECT_FLOAT_EQ(falling.y, 300);

    // A selected cell hops 1, 2, 3, 2, 1 points and then rests on its row.
    BoardCell hop = BoardCell::made(CellRed);
    hop.row = 2;
    hop.setSelected(true);
    std::vector<float> lifts;
    for (int frame = 0; frame < 7; ++frame) {
        hop.advance(kFrame, kWobble);
        lifts.push_back(hop.y - hop.restingY());
    }
    EXPECT_EQ(lifts, (std::vector<float>{1, 2, 3, 2, 1, 0, 0}));
    // The hop ends by itself, but the selection stays until it is taken back.
    EXPECT_TRUE(hop.highlighted);

    // Slides over one column and over five both end after 0.128 s.
    for (int columns : {1, 5}) {
        BoardCell slide = BoardCell::made(CellRed);
        slide.col = 6;
        slide.endCol = 6 - columns;
        slide.changeState(StateMovingLeft);
        int frames = 0;
        while (slide.actionState == StateMovingLeft && frames < 60) {
            slide.advance(kFrame, kWobble);
            ++frames;
        }
        // Seven frames make 117 ms and eight make 133, so the eighth is the first past 128 ms
        // whatever the distance. The cell must then stand exactly on its column, not overshoot by
        // the extra 5 ms.
        EXPECT_EQ(frames, 8) << columns;
        EXPECT_FLOAT_EQ(slide.x, BoardCell::restingX(6 - columns));
    }
}

}  // namespace
