/*
 * Builds engine actions for the small dialogs: pop returns a sequence for the caller to run, while
 * closeUpwards starts its own on the dialog.
 */
#include "screens/DialogMotion.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOutUpTiles.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

engine::Sequence* DialogMotion::pop(float yOffset) {
    // With yOffset -0.2, a step to 0.95 scales the width to 0.95 and the height to 0.75.
    auto scaleTo = [yOffset](float duration, float scale) {
        return engine::ScaleTo::create(duration, scale, scale + yOffset);
    };
    return engine::Sequence::create(
        {scaleTo(0.15f, 1.0f), engine::DelayTime::create(0.02f), scaleTo(0.1f, 0.95f),
         engine::DelayTime::create(0.01f), scaleTo(0.11f, 1.0f), engine::DelayTime::create(0.01f),
         scaleTo(0.12f, 0.98f), engine::DelayTime::create(0.01f), scaleTo(0.13f, 1.0f)});
}

void DialogMotion::closeUpwards(engine::Node* dialog, std::function<void()> done) {
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    // A spawn lasts as long as its longer action, so `done` waits for the 0.5 s slide, not just
    // the 0.3 s tiles.
    dialog->runAction(engine::Sequence::create(
        {engine::Spawn::createWithTwoActions(engine::FadeOutUpTiles::create(0.3f, engine::Size(50, 50)),
                                             engine::MoveBy::create(0.5f, engine::Point(0, height))),
         engine::CallFunc::create(std::move(done))}));
}
