/*
 * Plays through the dialogs over the game screen with presses, taps and the back key, and checks
 * which dialogs remain, what was charged and how the game goes on. Dialogs are looked up by tag
 * among the scene's children, so a null result means the dialog has gone. Balances are set just
 * before the press that depends on them, often one coin short of the price. The waits after a
 * press give dialogs time to slide in or out before the next step.
 */
#include <algorithm>
#include <filesystem>

#include "ToolScenarioFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "screens/CoinConfirmLayer.h"
#include "Common/DialogStack.h"
#include "screens/LoseLayer.h"
#include "screens/MainMenu.h"
#include "screens/NoCoinLayer.h"
#include "screens/PauseLayer.h"
#include "screens/RateLayer.h"
#include "screens/ShopLayer.h"
#include "screens/WinLayer.h"
#include "state/LocalizedString.h"

namespace {

// Searches the effects recorded so far for the click by part of its name, so a folder or extension
// does not matter. Callers clear the audio record first, or an earlier click would count.
bool clicked(const GameHarness& harness) {
    const std::vector<std::string> effects = harness.effectsPlayed();
    return std::any_of(effects.begin(), effects.end(), [](const std::string& name) {
        return name.find("button_click") != std::string::npos;
    });
}

// Lacking one coin of the 500 for a replay opens the lacking dialog over the lose dialog. The test
// then raises the balance behind that dialog's back and lets its play button finish the replay
// first asked for.
TEST_F(ToolScenario, LoseCountdownWaitsUnderTheLackingDialogAndTheReplayFollowsWithCoins) {
    ASSERT_TRUE(loseWithOnePair());
    bank()->setCoins(499);
    harness->runSeconds(0.3f);
    harness->clearAudioRecord();
    press("buy_replay.png");
    EXPECT_TRUE(clicked(*harness));
    auto* lacking = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
    ASSERT_NE(lacking, nullptr);
    EXPECT_EQ(lacking->getFromType(), NoCoinsFromLoseReplay);
    EXPECT_EQ(bank()->getNotEnoughCoin(), 500);
    // Kept to compare after eight seconds: a countdown still running beneath would have changed by
    // then, or brought up the game over.
    const int shown = bank()->getCountDown();
    harness->runSeconds(8);
    EXPECT_EQ(bank()->getCountDown(), shown) << "the countdown waits";
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kGameOverTag), nullptr);

    // The balance is looked at again when the button is pressed: 600 now covers the 500, the
    // replay goes ahead and 100 remain.
    bank()->setCoins(600);
    press("btn_bplay.png");
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr) << "the replay went ahead";
    EXPECT_EQ(bank()->getCoins(), 100);
    EXPECT_EQ(bank()->getFromType(), EnterRevive);
    reachPlay();
}

// The same road as the replay, but the balance is never topped up: the play button finds 4999
// against 5000, charges nothing and gives the lose dialog back.
TEST_F(ToolScenario, LoseSkipShortOfCoinsAsksForFiveThousandThenTheCountdownGoesOn) {
    ASSERT_TRUE(loseWithOnePair());
    bank()->setCoins(4999);
    harness->runSeconds(0.3f);
    harness->clearAudioRecord();
    press("buy_next.png");
    EXPECT_TRUE(clicked(*harness));
    auto* lacking = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
    ASSERT_NE(lacking, nullptr);
    EXPECT_EQ(lacking->getFromType(), NoCoinsFromLoseNext);
    EXPECT_EQ(bank()->getNotEnoughCoin(), 5000);
    harness->runSeconds(0.7f);
    press("btn_bplay.png");
    harness->runSeconds(0.7f);
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr)
        << "still short: the lose dialog is back";
    EXPECT_EQ(bank()->getCoins(), 4999);
    // The game over can only come from the countdown here, so its arrival shows that the pause
    // under the lacking dialog has ended.
    EXPECT_TRUE(harness->runUntil(
        [this] { return harness->sceneChild(GamePlayLayer::kGameOverTag) != nullptr; }, 60 * 8));
}

TEST_F(ToolScenario, LevelEndDialogsTakeNoOtherWayOnWhileTheySlideOut) {
    // A paid replay, then the back key before the lose dialog has gone: no game over on top.
    ASSERT_TRUE(loseWithOnePair());
    bank()->setCoins(600);
    harness->runSeconds(0.3f);
    press("buy_replay.png");
    // No frame is run between the press and the back key, so the lose dialog is still on screen
    // and could answer a second choice.
    harness->pressBack();
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kGameOverTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
    // One replay was charged: 600 less 500.
    EXPECT_EQ(bank()->getCoins(), 100);
    reachPlay();

    // The next level, then the back key (or a second tap) before the win dialog has gone: one level on.
    screen()->exitGame();
    // The win dialog is opened by hand after leaving play, which spares the test from having to
    // win a level.
    DialogStack::running()->open(WinLayer::create(WinShownAgain), GamePlayLayer::kWinTag, 3);
    harness->runFrames(1);
    const int level = bank()->getLevel();
    press("btn_next.png");
    // If the closing dialog also took the back key as a choice, the level would rise by two, or
    // the pause dialog would open over the new level.
    harness->pressBack();
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
    EXPECT_EQ(bank()->getLevel(), level + 1);
}

// The win dialog's replay costs 20. Unlike the lose dialog's, the win dialog must stay in the
// scene beneath the lacking dialog until the replay is covered.
TEST_F(ToolScenario, WinReplayNeedsTwentyCoins) {
    screen()->exitGame();
    DialogStack::running()->open(WinLayer::create(WinShownAgain), GamePlayLayer::kWinTag, 3);
    harness->runFrames(1);
    bank()->setCoins(19);
    press("buy_replay.png");
    auto* lacking = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
    ASSERT_NE(lacking, nullptr);
    EXPECT_EQ(lacking->getFromType(), NoCoinsFromWinReplay);
    EXPECT_EQ(bank()->getNotEnoughCoin(), 20);
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kWinTag), nullptr) << "the win dialog stays";
    const int level = bank()->getLevel();
    // The assertion makes sure the button was there to be tapped; otherwise an unchanged level
    // would prove nothing.
    ASSERT_TRUE(harness->tapFrame("btn_next.png"));  // beneath the lacking dialog
    EXPECT_EQ(bank()->getLevel(), level) << "taps on the lacking dialog do not reach the win dialog";
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
    // Exactly the price is enough: 20 less 20 leaves 0, and the replay goes on.
    bank()->setCoins(20);
    harness->runSeconds(0.7f);
    press("btn_bplay.png");
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
    EXPECT_EQ(bank()->getCoins(), 0);
    EXPECT_EQ(bank()->getFromType(), EnterRevive);
}

// Takes the back key through pause, confirmation, help, lacking dialog and shop in one run, so
// that a dialog which fails to hand control back spoils the steps after it.
TEST_F(ToolScenario, BackKeyClosesEachDialogInTurnThenPausesSilently) {
    harness->clearAudioRecord();
    harness->pressBack();
    ASSERT_NE(dialog<PauseLayer>(GamePlayLayer::kPauseTag), nullptr);
    EXPECT_FALSE(clicked(*harness)) << "the back key opens the pause dialog without a click";
    // The same key that opened the pause dialog now resumes play.
    harness->pressBack();
    harness->runSeconds(0.7f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
    EXPECT_FALSE(clicked(*harness)) << "nor does it click when it resumes";
    EXPECT_EQ(bank()->getFromType(), EnterResume);

    // The balance covers the bomb, so the button leads to the confirmation; further down, with no
    // coins, the same button leads to the lacking dialog.
    bank()->setCoins(1000);
    press("item_boom.png");
    harness->runSeconds(0.7f);
    press("confirm_help.png");
    ASSERT_NE(harness->sceneChild(16), nullptr) << "the help opens over the confirmation";
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
    // The tap must land where the confirm button lies, or the unarmed bomb would say nothing about
    // the help shielding it.
    ASSERT_TRUE(harness->tapFrame("confirm_use.png"));  // under the help pages
    EXPECT_FALSE(bank()->getIsBomb()) << "taps on the help do not reach the dialog beneath";
    harness->pressBack();
    // Checked without running a frame: the help and the confirmation leave the scene at once on
    // the back key, while the pause and lacking dialogs are given time to go.
    EXPECT_EQ(harness->sceneChild(16), nullptr);
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr) << "the help goes first";
    harness->pressBack();
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
    EXPECT_FALSE(bank()->getIsBomb());
    EXPECT_EQ(bank()->getCoins(), 1000) << "cancelling charges nothing";

    bank()->setCoins(0);
    press("item_boom.png");
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    harness->pressBack();
    harness->runSeconds(0.7f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);

    screen()->exitGame();
    DialogStack::running()->open(ShopLayer::create(ShopFromGame), GamePlayLayer::kShopTag, 4);
    harness->runFrames(1);
    harness->pressBack();
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kShopTag), nullptr);

    // Every dialog closed, play is back: a tap pops the spare pair.
    paint(boardWithSparePair());
    // Row 9, column 8 belongs to the spare pair. The single step shows that the board takes taps
    // again and that none of the taps made over dialogs counted as a move.
    tapPlace(9, 8);
    EXPECT_EQ(bank()->getSteps(), 1);
}

// Two dialogs are open and the back key means something different to each: it dismisses the
// lacking one but chooses the next level on the win dialog. One press must therefore reach only
// the upper one.
TEST_F(ToolScenario, BackKeyClosesTheWinDialogsLackingDialogBeforeTheWinDialog) {
    screen()->exitGame();
    DialogStack::running()->open(WinLayer::create(WinShownAgain), GamePlayLayer::kWinTag, 3);
    harness->runFrames(1);
    bank()->setCoins(19);
    press("buy_replay.png");
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    // Noted before the first back key, so the test can tell that this key leaves the level alone
    // and the second raises it by one.
    const int level = bank()->getLevel();
    harness->pressBack();
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << "the dialog on top goes first";
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kWinTag), nullptr) << "the win dialog waits for its choice";
    EXPECT_EQ(bank()->getLevel(), level);
    EXPECT_EQ(bank()->getCoins(), 19);
    harness->pressBack();
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
    EXPECT_EQ(bank()->getLevel(), level + 1) << "then the back key goes on to the next level";
}

// Stacks the rating prompt on the lacking dialog, then checks that the one beneath is neither
// closed by the same key nor left deaf to taps.
TEST_F(ToolScenario, BackKeyClosesTheRatingPromptBeforeTheLackingDialogBeneathIt) {
    bank()->setIsRated(false);
    bank()->setCoins(0);
    press("item_boom.png");
    press("btn_rate2.png");
    ASSERT_NE(harness->sceneChild(RateLayer::kTag), nullptr);
    harness->pressBack();
    harness->runFrames(2);
    EXPECT_EQ(harness->sceneChild(RateLayer::kTag), nullptr) << "the prompt on top goes first";
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_EQ(bank()->getCoins(), 0);
    harness->runSeconds(0.7f);
    // Being in the scene is not enough: the tap and the dialog's going afterwards show that it
    // works again.
    EXPECT_TRUE(harness->tapFrame("btn_bplay.png")) << "the lacking dialog takes taps again";
    harness->runSeconds(0.7f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
}

// Flips the tap mode and the sound from the pause dialog and checks the bank, the label and the
// audio engine right after each press, before play is resumed.
TEST_F(ToolScenario, PauseSwitchesTakeEffectAtOnce) {
    paint(boardWithSparePair());
    harness->clearAudioRecord();
    // Cleared so that the click and the interstitial found below belong to this pause.
    harness->clearHostCalls();
    press("btn_pause.png");
    ASSERT_NE(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
    EXPECT_TRUE(clicked(*harness));
    const auto& calls = harness->hostCalls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const engine::HostCallRecord& call) {
        return call.methodName == "showInterstitialAdJNI";
    })) << "every pause shows an interstitial";
    harness->runSeconds(0.7f);

    // Each switch is pressed by the frame of its present state: btnClick turns double-tap mode on,
    // and btnDouble turns it off.
    press("btnClick.png");
    EXPECT_TRUE(bank()->getIsDoubleClick());
    // The label is fetched once and read after both presses, so the dialog has to change its text
    // in place and not replace the node.
    auto* mode = dynamic_cast<engine::LabelBMFont*>(
        harness->nodeByTags({GamePlayLayer::kPauseTag, PauseLayer::kModeLabelTag}));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getString(), LocalizedString("DoubleClick", ""));
    press("btnDouble.png");
    EXPECT_FALSE(bank()->getIsDoubleClick());
    EXPECT_EQ(mode->getString(), LocalizedString("OneClick", ""));
    // Leaves double-tap mode on for the two taps at the end of the test.
    press("btnClick.png");

    // Read before muting, because switching the sound back on must bring the engine to this same
    // volume.
    const float volume = bank()->getSoundsVolume();
    press("btn_psound.png");
    EXPECT_FALSE(bank()->getIsPlaySounds());
    EXPECT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.0f);
    press("btn_psound_off.png");
    EXPECT_TRUE(bank()->getIsPlaySounds());
    EXPECT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), volume);

    press("btn_play.png");
    harness->runSeconds(0.7f);
    ASSERT_EQ(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
    tapPlace(9, 8);
    EXPECT_EQ(bank()->getSteps(), 0) << "double-tap mode: the first tap only selects";
    tapPlace(9, 8);
    EXPECT_EQ(bank()->getSteps(), 1);
}

// A group selected in double-tap mode waits for a second tap that will not come once the mode
// changes, so the change has to return its cells to idle.
TEST_F(ToolScenario, SwitchingToOneTapLetsGoOfTheGroupPickedForASecondTap) {
    std::vector<std::string> rows = boardWithSparePair();
    // The rows are listed from the top, so rows[9] is the board's row 0; copying the first letter
    // makes a pair of columns 0 and 1.
    rows[9][1] = rows[9][0];  // a second pair, in the bottom row's left corner
    paint(rows);
    bank()->setIsDoubleClick(true);
    tapPlace(0, 0);
    // Confirms the selection first; cells that were never selected would be idle later in any
    // case.
    ASSERT_EQ(cellMadeFor(0, 0)->getActionState(), StateSelected);
    press("btn_pause.png");
    harness->runSeconds(0.7f);
    press("btnDouble.png");
    press("btn_play.png");
    harness->runSeconds(0.7f);
    EXPECT_EQ(cellMadeFor(0, 0)->getActionState(), StateIdle) << "no group stays highlighted";
    EXPECT_EQ(cellMadeFor(0, 1)->getActionState(), StateIdle);
    tapPlace(9, 8);
    EXPECT_EQ(bank()->getSteps(), 1) << "one tap pops";
}

// Leaves the pause dialog by its two other exits: a new game, which resets level and score, and
// the menu, which writes both the board and the progress to file.
TEST_F(ToolScenario, PauseStartsANewGameOrSavesAndLeavesForTheMenu) {
    // The score is above the stored best, so pausing has a new record of 4321 to write down.
    bank()->setScore(4321);
    bank()->setHighestScore(100);
    screen()->nextLevel();
    reachPlay();
    press("btn_pause.png");
    EXPECT_EQ(bank()->getHighestScore(), 4321) << "a higher score is recorded on pausing";
    harness->runSeconds(0.7f);
    press("btn_newgame.png");
    harness->runSeconds(0.7f);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kPauseTag), nullptr);
    EXPECT_EQ(bank()->getLevel(), 1);
    EXPECT_EQ(bank()->getScore(), 0);
    EXPECT_EQ(bank()->getFromType(), EnterRestart);
    reachPlay();
    // The new board must come to rest before the pause button is pressed again.
    settle();

    press("btn_pause.png");
    harness->runSeconds(0.7f);
    press("btn_menu.png");
    harness->runFrames(2);
    EXPECT_NE(dynamic_cast<MainMenu*>(harness->sceneChild(MainMenu::kLayerTag)), nullptr);
    EXPECT_TRUE(std::filesystem::exists(harness->writablePath() + "cell_info_file.plist"));
    EXPECT_TRUE(std::filesystem::exists(harness->writablePath() + "variable_info_file.plist"));
}

// Follows a shop opened from the lacking dialog: its buttons alone grant nothing, and only
// buySucceed() closes the shop and then the dialog beneath.
TEST_F(ToolScenario, ShopButtonsOnlyClickAndAPurchaseHandsBackToTheLackingDialog) {
    bank()->setCoins(50);
    press("item_boom.png");
    auto* lacking = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
    ASSERT_NE(lacking, nullptr);
    // The callback is called directly, without a tap on the dialog.
    lacking->GoShopCallback(nullptr);
    auto* shop = dialog<ShopLayer>(GamePlayLayer::kShopTag);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getFromType(), ShopFromNoCoins);
    auto* firstPrice = dynamic_cast<engine::LabelTTF*>(shop->getChildByTag(1));
    ASSERT_NE(firstPrice, nullptr);
    EXPECT_EQ(firstPrice->getString(), "0.99$");
    harness->clearAudioRecord();
    for (int pack = 1; pack <= ShopLayer::kPackCount; ++pack) {
        press("btn_buy.png");
    }
    EXPECT_TRUE(clicked(*harness));
    EXPECT_EQ(bank()->getCoins(), 50) << "nothing is granted without a purchase";
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kShopTag), nullptr);

    // A purchase elsewhere credited the coins: the shop closes, and so does the dialog under it.
    bank()->payCoins(5000);
    // The coins are paid before this call, so the balance already stands at 5050 and covers the
    // bomb when the dialogs close. `shop` must not be used afterwards, as the dialog has left the
    // scene.
    shop->buySucceed();
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kShopTag), nullptr);
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr) << "the bomb is offered again";
}

}  // namespace
