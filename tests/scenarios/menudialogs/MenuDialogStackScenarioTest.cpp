// What is open over the main menu has one owner: only the top dialog takes touches, the back key closes
// the top one, and a dialog that comes late (the automatic rating prompt, a big button's bubble that
// finishes after the wheel opened) waits or stays away instead of opening beneath another.

#include <algorithm>

#include "MenuDialogFixture.h"

#include "board/GamePlayLayer.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "Common/DialogStack.h"
#include "screens/LevelScoreLayer.h"
#include "screens/MainMenu.h"
#include "screens/RateLayer.h"
#include "screens/SpinLayer.h"
#include "state/VariableBank.h"

namespace {

int childrenOfKind(engine::Node* scene, bool (*isKind)(engine::Node*)) {
    return static_cast<int>(std::count_if(scene->getChildren().begin(), scene->getChildren().end(),
                                          [&](const auto& child) { return isKind(child.get()); }));
}

bool isRatingPrompt(engine::Node* node) {
    return dynamic_cast<RateLayer*>(node) != nullptr;
}

bool isScoreHistory(engine::Node* node) {
    return dynamic_cast<LevelScoreLayer*>(node) != nullptr;
}

}  // namespace

class MenuDialogStackScenario : public MenuDialogScenario {
protected:
    void SetUp() override {
        MenuDialogScenario::SetUp();
        VariableBank* bank = VariableBank::sharedBank();
        bank->setIsFirstTimeGame(false);
        bank->setIsRated(false);
        bank->setLaunchTimes(3);
        showMenu();
    }
    DialogStack& dialogs() const { return menu()->dialogs(); }
    engine::Node* menuButton(int index) const {
        auto* main = menu()->getChildByTag(MainMenu::kMainMenuTag);
        return main ? main->getChildren().at(index).get() : nullptr;
    }
};

// The launch-3 prompt comes while the wheel is open: it waits for the wheel, and the menu stays off
// until the prompt, too, has gone.
TEST_F(MenuDialogStackScenario, TheAutomaticRatingPromptWaitsForTheOpenDialogAndComesOnlyOnce) {
    menu()->handleRatePopup();
    menu()->menuSpinCallback(nullptr);
    harness_->runSeconds(1);
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr) << "not over (or under) the wheel";
    ASSERT_EQ(dialogs().size(), 1);
    dialogs().back();
    harness_->runFrames(1);
    ASSERT_NE(dialog(RateLayer::kTag), nullptr) << "the prompt comes once the wheel has gone";
    EXPECT_FALSE(menuTouchesOn());
    dialogs().back();
    harness_->runFrames(1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(menuTouchesOn());

    // Opened from the settings fan within the same half second: one prompt, not two.
    menu()->handleRatePopup();
    menu()->menuRateCallback(nullptr);
    harness_->runSeconds(1);
    EXPECT_EQ(childrenOfKind(harness_->runningScene(), isRatingPrompt), 1);
    dialogs().back();
    harness_->runSeconds(1);
    EXPECT_EQ(childrenOfKind(harness_->runningScene(), isRatingPrompt), 0);
}

// With the rating prompt over the score history, the back key closes the prompt, and a tap inside the
// prompt's panel (or on the play button drawn beneath) reaches nothing under it.
TEST_F(MenuDialogStackScenario, OnlyTheTopDialogTakesTouchesAndTheBackKey) {
    // Stands for the promotion icon: a touch layer of its own on the menu layer.
    engine::Layer* onMenu = engine::Layer::create();
    menu()->addChild(onMenu, 9);
    ASSERT_TRUE(dialogs().open(LevelScoreLayer::create(), LevelScoreLayer::kTag, LevelScoreLayer::kZOrder));
    ASSERT_TRUE(dialogs().open(RateLayer::create(RatingFromMenu), RateLayer::kTag, RateLayer::kZOrder));
    EXPECT_FALSE(dialogs().open(RateLayer::create(RatingFromMenu), RateLayer::kTag, RateLayer::kZOrder))
        << "one dialog of a kind";
    harness_->runFrames(1);
    EXPECT_EQ(dialogs().top(), dialog(RateLayer::kTag));
    EXPECT_FALSE(dialogs().topTargets().empty());
    for (engine::Node* target : dialogs().topTargets()) {
        EXPECT_TRUE(dialogs().admits(dynamic_cast<engine::TouchDelegate*>(target->getParent())));
    }
    harness_->tap(centreOf(menuButton(1)));  // the play button, under both dialogs
    harness_->runSeconds(1);
    EXPECT_EQ(dialog(GamePlayLayer::kHelpTag), nullptr);
    EXPECT_FALSE(onGameScreen());
    EXPECT_EQ(dialogs().size(), 2);
    EXPECT_FALSE(dialogs().admits(onMenu)) << "the promotion icon waits too";

    harness_->pressBack();
    harness_->runFrames(1);
    EXPECT_EQ(dialog(RateLayer::kTag), nullptr);
    EXPECT_NE(dialog(LevelScoreLayer::kTag), nullptr);
    EXPECT_FALSE(menuTouchesOn());
    harness_->pressBack();
    harness_->runFrames(1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(menuTouchesOn());
    EXPECT_TRUE(dialogs().admits(onMenu));
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
}

// Big buttons during a bubble's pop: a second one is ignored, and a pop that finishes after the wheel
// opened gives way to the wheel.
TEST_F(MenuDialogStackScenario, ABigButtonsBubbleOpensOneDialogAndNeverBeneathAnother) {
    menu()->menuHighscoreCallback(menuButton(2));
    harness_->runFrames(5);
    menu()->menuHighscoreCallback(menuButton(2));
    harness_->runSeconds(1);
    EXPECT_EQ(childrenOfKind(harness_->runningScene(), isScoreHistory), 1);
    dialogs().back();
    harness_->runFrames(1);
    ASSERT_TRUE(dialogs().empty());

    menu()->menuHighscoreCallback(menuButton(2));
    harness_->runFrames(2);
    menu()->menuSpinCallback(nullptr);
    harness_->runSeconds(1);
    EXPECT_EQ(dialog(LevelScoreLayer::kTag), nullptr) << "no history under the wheel";
    EXPECT_EQ(dialogs().size(), 1);
    EXPECT_EQ(dialogs().top(), dialog(SpinLayer::kTag));
}

// The wheel stops the music while it is open; torn down by a scene change instead of its close button,
// it still gives the music back.
TEST_F(MenuDialogStackScenario, TheMusicComesBackWhenTheWheelGoesWithItsScene) {
    VariableBank::sharedBank()->setIsPlayMusic(true);
    menu()->menuSpinCallback(nullptr);
    harness_->runFrames(1);
    ASSERT_NE(dialog(SpinLayer::kTag), nullptr);
    harness_->clearAudioRecord();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    harness_->runFrames(2);
    bool musicStarted = false;
    for (const auto& entry : harness_->audioRecord()) {
        musicStarted |= entry.kind == engine::AudioRecordEntry::Kind::MusicStarted;
    }
    EXPECT_TRUE(musicStarted);
}
