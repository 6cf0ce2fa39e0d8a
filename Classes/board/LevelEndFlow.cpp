/*
 * Runs the end of a level: shows the bonus and remaining-cell labels, pays the bonus into the
 * score and reports whether the level was won. begin() arms the sequence, and settle() then
 * advances it on each call until it returns something other than Counting. Progress lives partly
 * here and partly in VariableBank, whose timer and bonus-added flag decide how long the result is
 * held back.
 */
#include "board/LevelEndFlow.h"

#include "board/BoardGrid.h"
#include "board/ScoreSprite.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/text/LabelBMFont.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

engine::LabelBMFont* text(engine::Node* screen, const char* initial, float y) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(initial, localized::fontFile("FontNameContent"));
    label->setPosition(160, y);
    label->setOpacity(0);
    screen->addChild(label, 3);
    return label;
}

std::string bonusText(int bonus) {
    return localized::formatInts("Bonus", {bonus});
}

std::string remainText(int remaining) {
    return localized::formatInts("Remain", {remaining});
}

}  // namespace

void LevelEndFlow::build(engine::Node* screen, engine::Node* board) {
    board_ = board;
    bonusLabel_ = text(screen, "", 150);
    bonusLabel_->setScale(1.2f);
    remainLabel_ = text(screen, "100", 210);
}

void LevelEndFlow::hide(bool unsqueeze) {
    // begin() does not reset this flag, so hide() has to run between two level ends. Otherwise the
    // next payout shows no pop-up and an empty bonus skips its 3 s display.
    bonusShown_ = false;
    dialogSteps_.clear();
    nextDialogStep_ = 0;
    if (unsqueeze) {
        bonusLabel_->setScaleX(1);
    }
    bonusLabel_->setOpacity(0);
    remainLabel_->setOpacity(0);
}

void LevelEndFlow::showCounting(int remaining) {
    bonusLabel_->setOpacity(255);
    remainLabel_->setOpacity(255);
    remainLabel_->setString(remainText(remaining));
}

void LevelEndFlow::begin(int remaining, std::vector<std::function<void()>> dialogSteps) {
    dialogSteps_ = std::move(dialogSteps);
    // The frame counting begins in has its own work; the steps start in the next.
    nextDialogStep_ = 0;
    stepsWait_ = true;
    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsHandledClear(true);
    bank->setEffectKeepTime(0);
    bank->setEffectKeepTimeNow(0);
    // A payout squeezes this label to width 0, so without the reset the text would stay invisible
    // at full opacity.
    bonusLabel_->setScaleX(1);
    bonusLabel_->setOpacity(255);
    bonusLabel_->setString(bonusText(BoardGrid::kFullBonus));
    remainLabel_->setOpacity(255);
    remainLabel_->setString(remainText(remaining));
    bank->setRoundyRemain(remaining);
    VariableCell::sharedBank()->board().popRemaining(bank->getSteps());
}

void LevelEndFlow::bump() {
    bonusLabel_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.08f, 1.4f), engine::ScaleTo::create(0.12f, 1.1f)}));
}

LevelEndFlow::Outcome LevelEndFlow::settle(float dt, int visibleCells, bool screenReady) {
    if (stepsWait_) {
        stepsWait_ = false;
    } else if (nextDialogStep_ < dialogSteps_.size()) {
        // One step runs per call, ahead of the early returns below, so the steps go on while cells
        // are still popping.
        dialogSteps_[nextDialogStep_++]();
    }
    VariableBank* bank = VariableBank::sharedBank();
    bonusLabel_->setString(bonusText(bank->getBonus()));
    if (bank->getEffectType() != EffectNone || visibleCells != 0) {
        return Outcome::Counting;
    }
    // Fractions of a millisecond are dropped: a 16.7 ms frame counts as 16, so the full-bonus wait
    // takes 82 frames (1312), about 1.37 s.
    int elapsedMs = static_cast<int>(dt * 1000);
    if (bank->getBonus() == BoardGrid::kFullBonus && bank->getEffectKeepTimeNow() <= 1299) {
        // A full bonus is shown for 1.3 s before it is paid.
        bank->addEffectKeepTimeNow(elapsedMs);
        return Outcome::Counting;
    }
    if (bank->getBonus() > 0) {
        if (!bonusShown_) {
            bonusShown_ = true;
            bonusLabel_->runAction(engine::Sequence::create({
                engine::ScaleTo::create(0.25f, 0.0f, 1.0f),
                engine::CallFunc::create([this] { growBonusScore(); }),
            }));
            ScoreSprite* bonusScore = ScoreSprite::create(true);
            bonusScore->setThisScore(bank->getBonus(), engine::Point(160, 150));
            bonusScore->setScaleX(0);
            board_->addChild(bonusScore, 3, kBonusScoreTag);
        }
        // Pay before zeroing the bonus. The flag set next blocks the result in this call, and this
        // path never clears it here, so the result waits for other code to do so.
        bank->addScoreLevel(bank->getBonus());
        bank->setIsBonusAdded(true);
        bank->setBonus(0);
    } else if (!bonusShown_) {
        // Ten or more cells were left: the empty bonus is shown for 3 s.
        if (bank->getEffectKeepTimeNow() <= 2999) {
            bank->setIsBonusAdded(true);
            bank->addEffectKeepTimeNow(elapsedMs);
        } else {
            bank->setIsBonusAdded(false);
        }
    }
    // The result also waits until no score is left to count up.
    if (bank->getScoreWillAdd() <= 0 && !bank->getIsBonusAdded() && screenReady) {
        return bank->isPassedLevel() ? Outcome::Won : Outcome::Lost;
    }
    return Outcome::Counting;
}

void LevelEndFlow::growBonusScore() {
    // Looked up by tag because the pop-up may have left the board during the 0.25 s squeeze.
    engine::Node* bonusScore = board_->getChildByTag(kBonusScoreTag);
    if (!bonusScore) {
        return;
    }
    bonusScore->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.25f, 1.0f),
        engine::DelayTime::create(0.25f),
        engine::CallFuncN::create([](engine::Node* node) { node->scheduleUpdate(); }),
    }));
}
