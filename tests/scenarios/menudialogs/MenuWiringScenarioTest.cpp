/*
 * Drives the main menu's dialogs by taps, the back key and direct callbacks, and checks what each
 * leaves behind: the screen, the menu's touches, coins, saved flags, sounds and host calls. The
 * tests put the VariableBank into the wanted state first and build the menu or dialog afterwards.
 * A dialog is looked up by tag in the running scene, and null means it has closed, so a pointer to
 * it must not be used after the step that closes it. The host-call and audio records are cleared
 * just before the step being measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuDialogFixture.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/data/UserDefault.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/ScrollView.h"
#include "screens/ContinueLayer.h"
#include "Common/DialogStack.h"
#include "screens/HelpLayer.h"
#include "screens/LevelScoreLayer.h"
#include "screens/MainMenu.h"
#include "screens/RateLayer.h"
#include "screens/ShopLayer.h"
#include "screens/SpinLayer.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

// Menu items of the continue prompt, in its menu's order.
constexpr std::size_t kPromptClose = 0;
// These are positions in the menu, not tags, so adding or moving an item in the prompt's menu
// means changing them as well.
constexpr std::size_t kPromptNewGame = 1;
constexpr std::size_t kPromptContinue = 2;
// Menu items of the rating prompt.
constexpr std::size_t kRateNow = 0;
constexpr std::size_t kRateFeedback = 1;
constexpr std::size_t kRateClose = 2;

class MenuWiringScenario : public MenuDialogScenario {
protected:
    // Counts over the whole audio record, so a test clears that record before the action whose
    // clicks it wants to know.
    int clicks() const {
        const auto played = harness_->effectsPlayed();
        return static_cast<int>(std::count(played.begin(), played.end(), "button_click.mp3"));
    }
    // Taps play on the menu and waits for its bubble to pop.
    void tapPlay() {
        // The wait matters because the dialog or game opens after the bubble's pop; a lookup right
        // after the tap would find nothing.
        harness_->tap(160, 190);
        harness_->runSeconds(0.5f);
    }
    // Matches the method name anywhere in the record and ignores the other fields and the order,
    // so an earlier call of the same name would satisfy it unless the record was cleared.
    bool hostCalled(const std::string& method) const {
        for (const auto& call : harness_->hostCalls()) {
            if (call.methodName == method) {
                return true;
            }
        }
        return false;
    }
    // Looks at direct children and not at deeper ones. A child that is no sprite, or shows another
    // frame, adds 0.
    int countShowing(const engine::Node* node, const char* frame) const {
        engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        int count = 0;
        for (const auto& child : node->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            count += sprite && sprite->isFrameDisplayed(wanted);
        }
        return count;
    }
};

TEST_F(MenuWiringScenario, PlayWithASavedGameAsksFirst) {
    enum class Answer { Continue, NewGame, CloseButton, BackKey };
    struct Case {
        Answer answer;
        bool music;
        int clicks;  // after the answer
    };
    // The click differs by answer: Continue and NewGame click even with the music off, the close
    // button clicks with it on and is silent with it off, and the back key is silent even with the
    // music on.
    const Case cases[] = {
        {Answer::Continue, false, 1},    {Answer::NewGame, false, 1}, {Answer::CloseButton, true, 1},
        {Answer::CloseButton, false, 0}, {Answer::BackKey, true, 0},
    };
    for (const Case& c : cases) {
        startAfresh();
        VariableBank* bank = VariableBank::sharedBank();
        bank->setIsPlayingGame(true);
        bank->setIsFirstTimeGame(false);
        bank->setIsPlayMusic(c.music);
        showMenu();
        tapPlay();
        ContinueLayer* prompt = dynamic_cast<ContinueLayer*>(dialog(ContinueLayer::kTag));
        ASSERT_NE(prompt, nullptr) << static_cast<int>(c.answer);
        EXPECT_FALSE(onGameScreen());
        EXPECT_FALSE(menuTouchesOn());
        // Drops the sounds made by the tap on play, leaving those of the answer to be counted.
        harness_->clearAudioRecord();
        switch (c.answer) {
            case Answer::Continue:
                harness_->tap(centreOf(menuItemOf(prompt, kPromptContinue)));
                break;
            case Answer::NewGame:
                harness_->tap(centreOf(menuItemOf(prompt, kPromptNewGame)));
                break;
            case Answer::CloseButton:
                harness_->tap(centreOf(menuItemOf(prompt, kPromptClose)));
                break;
            case Answer::BackKey:
                harness_->pressBack();
                break;
        }
        EXPECT_EQ(clicks(), c.clicks) << static_cast<int>(c.answer) << " music " << c.music;
        // Two answers lead into the game and differ in the from-type they leave in the bank; the
        // other two must give the menu back with its play bubble visible again.
        if (c.answer == Answer::Continue || c.answer == Answer::NewGame) {
            ASSERT_TRUE(waitForGameScreen());
            EXPECT_EQ(bank->getFromType(), c.answer == Answer::Continue ? EnterContinue : EnterNewGame);
        } else {
            harness_->runFrames(2);
            EXPECT_EQ(dialog(ContinueLayer::kTag), nullptr);
            EXPECT_TRUE(menuTouchesOn());
            EXPECT_TRUE(menu()->getChildByTag(MainMenu::kPlayAction)->isVisible()) << "the bubble is back";
        }
    }
}

TEST_F(MenuWiringScenario, ScoreHistoryListsEveryLevelReached) {
    struct Case {
        int levels;
        float innerHeight;
    };
    // The heights fit three levels to a row and 90 points a row, with 260 as the minimum. Six
    // levels make 2 rows, 180, raised to 260; seven make 3 rows, 270; a hundred make 34 rows,
    // 3060.
    for (const Case& c : {Case{1, 260}, Case{3, 260}, Case{6, 260}, Case{7, 270}, Case{100, 3060}}) {
        EXPECT_FLOAT_EQ(LevelScoreLayer::innerHeightFor(c.levels), c.innerHeight) << c.levels;
    }

    VariableBank* bank = VariableBank::sharedBank();
    bank->setMaxLevel(100);
    for (const auto& [level, stars] : {std::pair{1, 0}, std::pair{2, 3}, std::pair{3, 2}}) {
        // The two setters below take no level number, so the level has to be set first to say
        // which one the stars and the score belong to.
        bank->setLevel(level);
        bank->setBestStarsInLevel(stars);
        bank->setBestScoreInLevel(1000 * level);
    }
    showMenu();
    harness_->tapFrame("btn_score.png");
    harness_->runSeconds(0.5f);
    auto* scores = dynamic_cast<LevelScoreLayer*>(dialog(LevelScoreLayer::kTag));
    ASSERT_NE(scores, nullptr);
    EXPECT_FALSE(menuTouchesOn());
    // The cells stand in level order, so cells[i] belongs to level i + 1. The checks below depend
    // on that order.
    const auto& cells = scores->grid()->getInnerContainer()->getChildren();
    ASSERT_EQ(cells.size(), 100u);
    EXPECT_FLOAT_EQ(scores->grid()->getInnerContainerSize().height, 3060);
    const int fullStars[] = {0, 3, 2};
    for (int i = 0; i < 3; ++i) {
        // The three empty stars are there whatever the result, and the full ones come in addition.
        // A level with 2 stars therefore has 3 sprites of the first kind and 2 of the second.
        EXPECT_EQ(countShowing(cells[i].get(), "ico_score_star_off.png"), 3) << "level " << i + 1;
        EXPECT_EQ(countShowing(cells[i].get(), "ico_score_star_on.png"), fullStars[i]) << "level " << i + 1;
    }
    // Three to a row, top row first; the level number shrinks as it grows longer.
    EXPECT_FLOAT_EQ(cells[4]->getPositionX(), 130);
    // Index 4 is level 5, the middle of the second row. Its centre lies one and a half rows below
    // the top: 90 + 45 = 135.
    EXPECT_FLOAT_EQ(cells[4]->getPositionY(), 3060 - 135);
    // Finds the number by its text, since the cell may hold other labels too. A cell without it
    // gives 0, which matches none of the expected scales.
    auto numberScale = [&](int index) {
        for (const auto& child : cells[index]->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelAtlas*>(child.get());
                label && label->getString() == std::to_string(index + 1)) {
                return label->getScale();
            }
        }
        return 0.0f;
    };
    // Indices 8, 9 and 99 are levels 9, 10 and 100, the first cases with one, two and three digits
    // that sit at a change of length or at the end of the list.
    EXPECT_FLOAT_EQ(numberScale(8), 0.9f);
    EXPECT_FLOAT_EQ(numberScale(9), 0.6f);
    EXPECT_FLOAT_EQ(numberScale(99), 0.4f);

    harness_->pressBack();
    harness_->runFrames(2);
    EXPECT_EQ(dialog(LevelScoreLayer::kTag), nullptr);
    EXPECT_TRUE(menuTouchesOn());
    EXPECT_TRUE(menu()->getChildByTag(MainMenu::kScoreAction)->isVisible());
}

TEST_F(MenuWiringScenario, ScoreHistoryShowsItsTopRowAtTheTopOfTheGrid) {
    // One level fills less than the minimum height, 7 just exceed it and 100 need a long scroll,
    // so the row is checked with and without room to spare.
    for (int levels : {1, 7, 100}) {
        startAfresh();
        VariableBank::sharedBank()->setMaxLevel(levels);
        showMenu();
        harness_->tapFrame("btn_score.png");
        harness_->runSeconds(0.5f);
        auto* scores = dynamic_cast<LevelScoreLayer*>(dialog(LevelScoreLayer::kTag));
        ASSERT_NE(scores, nullptr) << levels;
        const engine::ScrollView* grid = scores->grid();
        const engine::Node* first = grid->getInnerContainer()->getChildren().front().get();
        // The cell's position is given in its parent's space and taken as the middle of the row,
        // so it is converted through the parent and half a row is added. Using world space on both
        // sides brings the current scroll offset into the comparison.
        const float rowTop =
            first->getParent()->convertToWorldSpace(first->getPosition()).y + LevelScoreLayer::kRowHeight / 2;
        const float gridTop = grid->convertToWorldSpace(engine::Point(0, grid->getContentSize().height)).y;
        EXPECT_NEAR(rowTop, gridTop, 0.5f) << levels << " levels: no empty band above the first row";
    }
}

TEST_F(MenuWiringScenario, RatingPromptOpensOnTheThirdLaunchAndRatingEndsIt) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setLaunchTimes(3);
    bank->setCoins(50);
    showMenu();
    menu()->handleRatePopup();
    // Two waits enclose the delay: after 0.4 s the prompt must still be missing, and after 0.6 s
    // in all it must be there.
    harness_->runSeconds(0.4f);
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr) << "half a second after the menu";
    harness_->runSeconds(0.2f);
    auto* prompt = dynamic_cast<RateLayer*>(dialog(RateLayer::kTag));
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(menuTouchesOn());
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(RateLayer::kEnteredKey));

    harness_->clearHostCalls();
    harness_->tap(centreOf(menuItemOf(prompt, kRateFeedback)));
    EXPECT_TRUE(hostCalled("contactUs"));
    ASSERT_NE(dialog(RateLayer::kTag), nullptr) << "feedback keeps the prompt";

    // Rating closes the prompt within the tap itself, as no further frame is run before the
    // checks. The prompt pointer must not be used from here on.
    harness_->tap(centreOf(menuItemOf(prompt, kRateNow)));
    EXPECT_TRUE(hostCalled("rateUs"));
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr);
    EXPECT_TRUE(menuTouchesOn());
    EXPECT_EQ(bank->getCoins(), 50) << "no reward from the menu";
    EXPECT_TRUE(reloadedBank()->getIsRated());

    // With the game marked as rated, the two ways in part: the automatic prompt stays away even
    // after a full second, while the rate button calls the host without opening a prompt.
    VariableBank::sharedBank()->setLaunchTimes(5);
    menu()->handleRatePopup();
    harness_->runSeconds(1);
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr) << "never again after rating";
    harness_->clearHostCalls();
    harness_->clearAudioRecord();
    menu()->menuRateCallback(nullptr);
    EXPECT_TRUE(hostCalled("rateUs")) << "the rate button goes straight to the store";
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr);
    EXPECT_EQ(clicks(), 0) << "the fan's rate button makes no click of its own";
}

TEST_F(MenuWiringScenario, RatingPromptHoldsItsButtonsAndTextOnItsPanelInEveryLanguage) {
    for (int language : {0, VariableCell::kLanguageChinese, VariableCell::kLanguageJapanese}) {
        startAfresh();
        VariableCell::sharedBank()->setCurrentLanguage(language);
        // The texts are looked up again for the new language. This has to come after the language
        // is set and before the menu and the prompt are built, or they could show strings kept
        // from the previous round.
        localized::clearCache();
        showMenu();
        harness_->clearAudioRecord();
        menu()->menuRateCallback(nullptr);
        EXPECT_EQ(clicks(), 0) << language << ": the prompt clicks only for its own buttons";
        const engine::Node* prompt = dialog(RateLayer::kTag);
        ASSERT_NE(prompt, nullptr) << language;
        engine::SpriteFrame* panelFrame =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName("pop_bg.png");
        // The prompt gives no access to these parts, so they are recognised by their looks: the
        // panel by its frame, the message as the bitmap-font label anchored at its top edge. If
        // several children match, the last one is taken.
        const engine::Sprite* panel = nullptr;
        const engine::Node* message = nullptr;
        for (const auto& child : prompt->getChildren()) {
            if (auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
                sprite && sprite->isFrameDisplayed(panelFrame)) {
                panel = sprite;
            }
            if (auto* label = dynamic_cast<const engine::LabelBMFont*>(child.get());
                label && label->getAnchorPoint().y == 1.0f) {
                message = label;
            }
        }
        ASSERT_NE(panel, nullptr) << language;
        ASSERT_NE(message, nullptr) << language;
        // The boxes of the panel, the message and the menu items are compared without conversion,
        // which holds as long as the items' menu adds no offset or scale of its own within the
        // prompt.
        const engine::Rect onPanel = panel->boundingBox();
        EXPECT_FLOAT_EQ(panel->getScaleY(), 1.35f) << language;
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Rect screen(0, 0, visible.width, visible.height);
        // Two opposite corners are enough, because both rectangles are upright: if they lie
        // inside, so do the other two.
        auto inside = [](const engine::Rect& outer, const engine::Rect& inner) {
            return outer.containsPoint(inner.origin) &&
                   outer.containsPoint(engine::Point(inner.getMaxX(), inner.getMaxY()));
        };
        for (std::size_t item : {kRateNow, kRateFeedback}) {
            EXPECT_TRUE(inside(onPanel, menuItemOf(prompt, item)->boundingBox()))
                << language << " item " << item;
        }
        EXPECT_TRUE(inside(onPanel, message->boundingBox())) << language << ": the message";
        // The close button is held to the screen and not to the panel, so it may sit on or beyond
        // the panel's edge.
        EXPECT_TRUE(inside(screen, menuItemOf(prompt, kRateClose)->boundingBox())) << language;
    }
}

// The source given to create() decides about the reward: 1000 coins from here, none for the same
// button when the prompt came from the menu. Closing without rating must change neither the coins
// nor the flag.
TEST_F(MenuWiringScenario, RatingFromTheCoinDialogPaysAndWaitingDoesNotRate) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(50);
    showMenu();  // as in play: the menu's sheet, which has the prompt's pictures, has been loaded before
    engine::Scene* scene = engine::Scene::create();
    harness_->runScene(scene);
    RateLayer* paid = RateLayer::create(RatingFromNoCoins);
    scene->addChild(paid, RateLayer::kZOrder, RateLayer::kTag);
    harness_->runFrames(1);
    harness_->tap(centreOf(menuItemOf(paid, kRateNow)));
    EXPECT_EQ(bank->getCoins(), 50 + 1000);
    EXPECT_TRUE(bank->getIsRated());

    // The first prompt has set this flag, so it is taken back to let the check below show that
    // closing the second prompt does not set it.
    bank->setIsRated(false);
    RateLayer* later = RateLayer::create(RatingFromNoCoins);
    scene->addChild(later, RateLayer::kZOrder, RateLayer::kTag);
    harness_->runFrames(1);
    harness_->tap(centreOf(menuItemOf(later, kRateClose)));
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr);
    EXPECT_FALSE(bank->getIsRated());
    EXPECT_EQ(bank->getCoins(), 50 + 1000);
}

TEST_F(MenuWiringScenario, BackKeyClosesTheDialogsInTheirOrderThenQuits) {
    // With the flag set, closing the help opened from the menu would start the game, and the
    // dialogs still open beneath it could not be checked.
    VariableBank::sharedBank()->setIsFirstTimeGame(false);
    showMenu();
    // Opened in the reverse of the order the back key closes them.
    DialogStack::running()->open(SpinLayer::create(), SpinLayer::kTag, SpinLayer::kZOrder);
    // The shop gets the same z-order as the wheel, so opening it later is what puts it above the
    // wheel in the closing order.
    DialogStack::running()->open(ShopLayer::create(ShopFromSpin), GamePlayLayer::kShopTag,
                                 SpinLayer::kZOrder);
    DialogStack::running()->open(HelpLayer::create(HelpFromMenu), HelpLayer::kTag, HelpLayer::kZOrder);
    DialogStack::running()->open(RateLayer::create(RatingFromMenu), RateLayer::kTag, RateLayer::kZOrder);
    DialogStack::running()->open(LevelScoreLayer::create(), LevelScoreLayer::kTag, LevelScoreLayer::kZOrder);
    DialogStack::running()->open(ContinueLayer::create(), ContinueLayer::kTag, ContinueLayer::kZOrder);
    harness_->runFrames(1);
    // Listed in closing order, the front being the dialog that the next key press must close. This
    // has to stay the exact reverse of the calls above.
    std::vector<int> open = {ContinueLayer::kTag, LevelScoreLayer::kTag,   RateLayer::kTag,
                             HelpLayer::kTag,     GamePlayLayer::kShopTag, SpinLayer::kTag};
    while (!open.empty()) {
        harness_->pressBack();
        harness_->runFrames(1);
        EXPECT_EQ(dialog(open.front()), nullptr) << "tag " << open.front();
        open.erase(open.begin());
        // Checking the rest after every press shows that one press closes one dialog and does not
        // fall through to the next.
        for (int tag : open) {
            EXPECT_NE(dialog(tag), nullptr) << "tag " << tag << " stays";
        }
        // Holds for the last dialog as well: the press that closes the wheel must not also end the
        // game. That takes one more press, on the bare menu.
        EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    }
    harness_->pressBack();
    // Either sign of quitting is accepted, as the running scene may already be gone when the
    // result is read.
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded() ||
                engine::Director::getInstance()->getRunningScene() == nullptr);
}

}  // namespace
