/*
 * Puts a short message about unreadable or unsaved progress over the running screen.
 * showIfNeeded() asks VariableBank for the trouble, checks that the menu or the game is up, then
 * adds a strip to the scene that fades in, waits, fades out and removes itself. A flag kept for
 * the whole run limits it to one notice.
 */
#include "screens/ProgressNotice.h"

#include "board/GamePlayLayer.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "screens/MainMenu.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

bool shownThisRun = false;

constexpr float kFadeSeconds = 0.4f;
constexpr float kStripHeight = 64.0f;

}  // namespace

void ProgressNotice::showIfNeeded() {
    const VariableBank::ProgressTrouble trouble = VariableBank::sharedBank()->getProgressTrouble();
    if (shownThisRun || trouble == VariableBank::ProgressTrouble::None) {
        return;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene ||
        (!scene->getChildByTag(MainMenu::kLayerTag) && !scene->getChildByTag(GamePlayLayer::kTag))) {
        return;
    }
    // Set only once a suitable screen is found, so a call during another screen does not use up
    // the run's one notice.
    shownThisRun = true;
    const char* key =
        trouble == VariableBank::ProgressTrouble::CannotRead ? "ProgressNotRead" : "ProgressNotSaved";
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();

    // Black at the dialogs' opacity, as every panel of the game sits on.
    engine::LayerColor* strip =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 170}, visible.width, kStripHeight);
    strip->setPosition(engine::Point(origin.x, origin.y + 24));  // over the sea floor, clear of every button
    // Lets the text fade along with the strip, since the actions run on the strip alone.
    strip->setCascadeOpacityEnabled(true);
    engine::LabelBMFont* text =
        engine::LabelBMFont::create(LocalizedString(key, ""), localized::fontFile("FontNameContent"),
                                    visible.width - 24, engine::TextAlignment::Center);
    if (text) {
        text->setPosition(engine::Point(visible.width / 2, kStripHeight / 2));
        text->setScale(0.8f);
        strip->addChild(text);
    }
    strip->setOpacity(0);
    scene->addChild(strip, kZOrder, kTag);
    // The wait takes what the fades leave: 5.0 - 2 * 0.4 = 4.2 seconds. The strip starts at
    // opacity 0 so that it does not flash before the fade in.
    strip->runAction(engine::Sequence::create(
        {engine::FadeIn::create(kFadeSeconds), engine::DelayTime::create(kShownSeconds - 2 * kFadeSeconds),
         engine::FadeOut::create(kFadeSeconds),
         engine::CallFunc::create([strip] { strip->removeFromParentAndCleanup(true); })}));
}

void ProgressNotice::resetForTesting() {
    shownThisRun = false;
}
