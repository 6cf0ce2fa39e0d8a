// What is open over the board has one owner: the board is live only while nothing is open, also when a
// pushed scene (a daily bonus that arrived late) is popped over an open dialog.

#include "ToolScenarioFixture.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "Common/DialogStack.h"
#include "screens/PauseLayer.h"

namespace {

bool boardLive(GamePlayLayer* screen) {
    auto* hud = dynamic_cast<engine::Menu*>(screen->getChildByTag(GamePlayLayer::kHudMenuTag));
    return screen->isTouchEnabled() && hud && hud->isEnabled();
}

TEST_F(ToolScenario, ComingBackFromAPushedSceneLeavesTheBoardStillUnderAnOpenDialog) {
    press("btn_pause.png");
    harness->runFrames(1);
    ASSERT_NE(dialog<PauseLayer>(GamePlayLayer::kPauseTag), nullptr);
    ASSERT_FALSE(boardLive(screen()));

    engine::Director::getInstance()->pushScene(engine::Scene::create());
    harness->runFrames(2);
    engine::Director::getInstance()->popScene();
    harness->runFrames(2);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(boardLive(screen())) << "the pause dialog is still open";
    press("btn_pause.png");  // drawn under the pause dialog
    harness->runFrames(1);
    EXPECT_EQ(screen()->dialogs().size(), 1) << "no second pause";

    harness->pressBack();
    harness->runSeconds(1);
    EXPECT_TRUE(screen()->dialogs().empty());
    EXPECT_TRUE(boardLive(screen()));

    // With nothing open, coming back makes the board live again.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    harness->runFrames(2);
    engine::Director::getInstance()->popScene();
    harness->runFrames(2);
    EXPECT_TRUE(boardLive(screen()));
}

}  // namespace
