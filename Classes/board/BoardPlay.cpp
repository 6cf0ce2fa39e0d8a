/*
 * Turns taps into pops and deals the board row by row, leaving the rules to BoardModel and keeping
 * score, steps and settings in VariableBank. A tap finds a standing cell, grows its group and
 * either selects or pops it; a pop then books its points, shows the total and books praise and
 * coins. Dealing reads its row and timer from the same bank on each call, so it goes on from where
 * the bank stands. build has to run first, since the hint, the totals and the dealing use the
 * nodes it stores.
 */
#include "board/BoardPlay.h"

#include "board/CellSprite.h"
#include "board/ScoreLSprite.h"
#include "board/SharedRandom.h"
#include "board/VariableCell.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/data/String.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "state/EnterType.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

constexpr int kRows = BoardModel::kRows;
constexpr int kColumns = BoardModel::kColumns;

}  // namespace

void BoardPlay::build(engine::Node* screen, engine::Node* board, int visibleHeight) {
    screen_ = screen;
    board_ = board;
    visibleHeight_ = visibleHeight;
    hintLabel_ = engine::LabelBMFont::create("", localized::fontFile("FontNameContent"));
    screen->addChild(hintLabel_, 2);
}

// With double-click off, a tap pops at once. With it on, the first tap clears the old selection
// and showHint selects the new group, and a second tap on a selected cell pops. A lone cell is not
// selected, so tapping it again changes nothing.
void BoardPlay::tap(const engine::Point& point) {
    CellSprite* tapped = standingCellAt(point);
    bool wasSelected = false;
    if (tapped) {
        wasSelected = tapped->getIsSelected();
        group_.growFrom(tapped);
        if (!VariableBank::sharedBank()->getIsDoubleClick() || wasSelected) {
            popGroup();
        } else {
            for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
                static_cast<CellSprite*>(object)->setIsSelected(false);
            }
            const int size = static_cast<int>(group_.group()->count());
            if (size >= 2) {
                showHint(size);
            }
        }
    }
    if (!tapped || wasSelected) {
        group_.clear();
    }
}

CellSprite* BoardPlay::standingCellAt(const engine::Point& point) const {
    VariableCell* registry = VariableCell::sharedBank();
    return registry->spriteOf(registry->board().staticCellUnder(point.x, point.y));
}

void BoardPlay::popGroup() {
    VariableBank* bank = VariableBank::sharedBank();
    const int size = static_cast<int>(group_.group()->count());
    if (size > bank->getBestPopLevel()) {
        bank->setBestPopLevel(size);
    }
    if (size <= 1) {
        return;
    }
    // Raised before the pop, so that the cells are recorded under the new step; step 0 belongs to
    // the deal.
    bank->increaseSteps();
    const BoardModel::Pop pop =
        VariableCell::sharedBank()->board().pop(group_.models(), bank->getSteps(), SharedRandom::instance());
    group_.take(pop.order);
    // In double-click mode the selecting tap has shown the hint already.
    if (!bank->getIsDoubleClick()) {
        showHint(size);
    }
    bank->setScoreWillAddFrameNow(0);
    bank->setScoreWillAddFrame(0);
    // The level's score takes the whole sum at once, while the cells hand out their shares later:
    // four cells book 80 here and carry 5, 15, 25 and 35.
    bank->addScoreLevel(pop.points);
    bank->scoreStepsLevel.push_back(pop.points);
    showTotal(pop);
    bookPraise(size);
}

void BoardPlay::showTotal(const BoardModel::Pop& pop) {
    ScoreLSprite* total = ScoreLSprite::create();
    // Timed 100 ms past the last cell's points, so 430 for a group of three.
    total->setThisScore(engine::String::createWithFormat("%d", pop.points)->getString(),
                        engine::Point(pop.totalX, pop.totalY + 32), pop.totalY + 82, pop.lastScoreTime + 100);
    total->scheduleUpdate();
    screen_->addChild(total, 6);
}

void BoardPlay::bookPraise(int size) {
    VariableBank* bank = VariableBank::sharedBank();
    const BoardModel::Praise praise = BoardModel::praiseFor(size);
    // Booked before this praise takes the place of one still waiting.
    bank->bookMoveCoins(praise.coins);
    // A pop below seven leaves an earlier praise and its timer as they are.
    if (praise.effect != EffectNone) {
        bank->setEffectType(praise.effect);
        bank->setEffectKeepTimeNow(0);
        bank->setEffectKeepTime(praise.keepTime);
    }
}

void BoardPlay::showHint(int size) {
    BriagePlatform::playSoundEffect("select", false, false);
    const std::string text = localized::formatInts("Blocks", {size, 5 * size * size, size * size});
    // An earlier hint may still be waiting to fade; its actions would go on to fade the new text
    // too, and one already faded needs its opacity back.
    hintLabel_->stopAllActions();
    hintLabel_->setString(text);
    hintLabel_->setOpacity(255);
    hintLabel_->setScale(0.05f);
    hintLabel_->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.75f), engine::DelayTime::create(2.0f),
                                  engine::FadeOut::create(1.0f)}));
    const bool doubleTap = VariableBank::sharedBank()->getIsDoubleClick();
    for (engine::Ref* object : *group_.group()) {
        auto* cell = static_cast<CellSprite*>(object);
        if (doubleTap) {
            cell->setIsSelected(true);
        } else {
            cell->setIsSelected();
        }
    }
}

void BoardPlay::hideHint() {
    hintLabel_->stopAllActions();
    hintLabel_->setOpacity(0);
}

// Deals at most one row a call, once the summed dt exceeds 0.1: with steps of 0.04 from zero,
// three calls wait and the fourth deals. Past the last row the counter keeps rising by one a call.
void BoardPlay::dealRows(float dt) {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getGenerateRow() > kRows - 1) {
        bank->plusGenerateRow();
        return;
    }
    if (!(bank->getFallControlKeepTime() > 0.1f)) {
        bank->addFallControlKeepTime(dt);
        return;
    }
    VariableCell* registry = VariableCell::sharedBank();
    int row = bank->getGenerateRow();
    if (row < 0) {
        // Only a damaged progress file gets here; build the board from its first row.
        row = 0;
        bank->setGenerateRow(0);
    }
    const BoardDealer dealer(bank->getLevel(), bank->getLevelSameReplaceRate());
    for (int column = 0; column < kColumns; ++column) {
        // A replay re-drops the level's own cells. So does a continued replay whose drop-in was cut short:
        // its registry already holds the cells of the rows still to come, and new cells on top of them would
        // never all stand.
        CellSprite* cell = registry->getCellSpriteArray(row, column);
        if (bank->getFromType() == EnterRevive || cell) {
            if (!cell) {
                continue;
            }
            dropIn(cell, row, column);
            // Reset after the placement: a replayed cell drops from rest. Its record starts again at step 0,
            // so that undo can take the replayed level back to its start.
            cell->model().highlighted = false;
            cell->init();
            cell->resetStatus();
            cell->resetStepsInfo();
            // Written again because resetStepsInfo has just cleared the record made by dropIn.
            cell->addSteps(row, column, 0);
        } else {
            const int drawn = registry->board().dealColour(row, column, dealer, SharedRandom::instance());
            cell = CellSprite::create(static_cast<CellType>(drawn));
            if (!cell) {
                continue;
            }
            dropIn(cell, row, column);
            // Row 3, column 4 gets tag 34, the same number cellCreatedFor uses as its index.
            cell->setTag(row * kColumns + column);
            cell->model().tag = cell->getTag();
            // Registered before the next column draws, since dealColour weighs the cells placed so
            // far.
            registry->setCellSprite(cell);
        }
        // A re-dropped sprite may still have a parent and is detached before it is added again;
        // false leaves its actions running.
        if (cell->getParent()) {
            cell->removeFromParentAndCleanup(false);
        }
        board_->addChild(cell, 1);
    }
    bank->plusGenerateRow();
    bank->setFallControlKeepTime(0);
}

void BoardPlay::dropIn(CellSprite* cell, int row, int column) {
    // Needs just the cell itself, so a new sprite can be placed before it is registered.
    BoardModel::dropIn(cell->model(), row, column, static_cast<float>(visibleHeight_ + 96),
                       SharedRandom::instance());
    cell->show();
}
