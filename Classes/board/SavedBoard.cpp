/*
 * Moves the board between its live objects and two snapshot files, with BoardSnapshot doing the
 * reading and writing. Cells pass through the shared VariableCell registry, while pop-ups are
 * found among the board's children. Every write or removal first waits for the bank's progress
 * saving to finish.
 */
#include "board/SavedBoard.h"

#include <string>
#include <vector>

#include "board/BoardSnapshot.h"
#include "board/VariableCell.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "state/GameState.h"
#include "state/VariableBank.h"

namespace {

std::string writablePathOf(const char* name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// The board's files change on disk after the progress saved before them, in the order they were made.
void afterProgressSaves() {
    VariableBank::sharedBank()->finishSaving();
}

void removeIfPresent(const char* name) {
    afterProgressSaves();
    const std::string path = writablePathOf(name);
    // A file that is not there counts as removed; only a failed removal is logged.
    if (engine::FileUtils::getInstance()->isFileExist(path) &&
        !engine::FileUtils::getInstance()->removeFile(path)) {
        engine::log("board snapshot %s could not be removed", name);
    }
}

}  // namespace

void SavedBoard::saveCells() {
    afterProgressSaves();
    BoardSnapshot::writeCells(VariableCell::sharedBank()->getArrayCell(),
                              writablePathOf(BoardSnapshot::kCellFileName));
}

void SavedBoard::saveScores(engine::Node* board) {
    afterProgressSaves();
    BoardSnapshot::saveScores(board, writablePathOf(BoardSnapshot::kScoreFileName));
}

bool SavedBoard::restoreCells(engine::Node* board) {
    std::vector<engine::RefPtr<CellSprite>> cells;
    std::string why;
    // Reads into a local list first, so a bad file leaves the registry and the board untouched.
    if (!BoardSnapshot::readCells(writablePathOf(BoardSnapshot::kCellFileName), cells, why)) {
        engine::log("board snapshot %s cannot be used (%s); the level starts afresh",
                    BoardSnapshot::kCellFileName, why.c_str());
        return false;
    }
    // The file is the whole board: cells left from an earlier board in this run would break the
    // registry's order.
    VariableCell* registry = VariableCell::sharedBank();
    registry->clearCellSprites();
    bool won = VariableBank::sharedBank()->getGameState() == GameStateWon;
    for (const engine::RefPtr<CellSprite>& cell : cells) {
        registry->setCellSprite(cell);
        // Hidden cells are registered too but get no parent, so the registry still holds the whole
        // board.
        if (!won && cell->isVisible()) {
            board->addChild(cell, 1);
        }
    }
    return true;
}

bool SavedBoard::restoreScores(engine::Node* board) {
    std::vector<engine::RefPtr<ScoreSprite>> scores;
    std::string why;
    // The stamp ties the pop-ups to the saved progress. Points that landed after the file was
    // written have already been handed over, and flying them again would count them twice.
    if (!BoardSnapshot::readScores(writablePathOf(BoardSnapshot::kScoreFileName),
                                   VariableBank::sharedBank()->getScoresSnapshotStamp(), scores, why)) {
        engine::log("board snapshot %s cannot be used (%s); the board goes on without its pop-ups",
                    BoardSnapshot::kScoreFileName, why.c_str());
        // No pop-up is left to land and report the bonus, so the flag is cleared here; the empty
        // list below needs the same.
        VariableBank::sharedBank()->setIsBonusAdded(false);
        return false;
    }
    for (const engine::RefPtr<ScoreSprite>& score : scores) {
        // update drives the flight, so without this a restored pop-up would hang still.
        score->scheduleUpdate();
        // Above the cells, which sit at z 1.
        board->addChild(score, 3);
    }
    if (scores.empty()) {
        VariableBank::sharedBank()->setIsBonusAdded(false);
    }
    return true;
}

void SavedBoard::forget() {
    removeIfPresent(BoardSnapshot::kCellFileName);
    removeIfPresent(BoardSnapshot::kScoreFileName);
}

void SavedBoard::takeCellsOff() {
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        // The cast is unchecked, so the registry's array must hold nothing but CellSprite objects.
        static_cast<CellSprite*>(object)->removeFromParent();
    }
}
