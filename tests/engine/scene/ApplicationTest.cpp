/*
 * Checks that an Application is the shared one for as long as it lives and that it passes its
 * frame interval on to the director. CountingApp supplies the callbacks and counts launches. The
 * inner scope in the test destroys it, so that the shared pointer can be seen going back to null.
 */
#include <gtest/gtest.h>

#include "engine/scene/Application.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;
};

}  // namespace

using ApplicationTest = DirectorFixture;

TEST_F(ApplicationTest, TheLiveApplicationIsSharedAndReachesTheDirector) {
    // Holds only while no other Application is alive, so the fixture must not create one.
    EXPECT_EQ(Application::sharedApplication(), nullptr);
    {
        CountingApp app;
        ASSERT_EQ(Application::sharedApplication(), &app);
        EXPECT_TRUE(Application::sharedApplication()->applicationDidFinishLaunching());
        EXPECT_EQ(app.launches, 1);

        app.setAnimationInterval(1.0 / 30);
        EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
        app.setAnimationInterval(0);  // refused: the interval stays
        EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);

        EXPECT_EQ(app.getCurrentLanguage(), LanguageType::English);
        app.setCurrentLanguage(LanguageType::Japanese);
        // Pins the number behind the name: moving Japanese within the enum would fail here.
        EXPECT_EQ(static_cast<int>(app.getCurrentLanguage()), 9);
        EXPECT_EQ(app.getTargetPlatform(), TargetPlatform::Linux);
    }
    EXPECT_EQ(Application::sharedApplication(), nullptr);
}
