/*
 * Runs the day check from the end of the splash to the stored result. A test puts a saved date and
 * a spin count into the shared bank, and checkDate then points the settings at a DateService, ends
 * the splash and runs frames until no request is in flight. What happened is read back from the
 * service's request count and from the bank. The saved date has to be in place before checkDate,
 * because it decides whether the service is asked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Common/CommonFunction.h"
#include "GameApp.h"
#include "engine/net/HttpClient.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"
#include "support/DateService.h"
#include "support/GameHarness.h"
#include "support/ReloadedBank.h"

namespace {

class DateCheckScenario : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<GameHarness>();
        app_ = new GameApp(3);
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        harness_.reset();
        app_->release();
        // checkDate leaves its base URL in the shared settings, which outlive the fixture, so they
        // are put back for the next test.
        GameSettings::shared().resetToDefaults();
    }
    // The splash has ended: check the date against the service at `baseUrl` and wait for the answer.
    void checkDate(const std::string& baseUrl) {
        // A fatal assertion ends checkDate only; the calling test still goes on to its own
        // expectations.
        ASSERT_TRUE(GameSettings::shared().setWebServiceBaseUrl(baseUrl));
        // When this starts no request, the loop below ends before its first frame, as in the
        // same-day test.
        app_->splashOver();
        // The answer comes on real time; frames run until it has been delivered (5 s at most).
        for (int i = 0; i < 5000 && engine::HttpClient::getInstance()->getInFlightCount() > 0; ++i) {
            harness_->runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop also ends when its 5000 rounds run out, so this tells a delivered answer from a
        // timeout.
        ASSERT_EQ(engine::HttpClient::getInstance()->getInFlightCount(), 0u);
    }

    std::unique_ptr<GameHarness> harness_;
    GameApp* app_ = nullptr;
};

TEST_F(DateCheckScenario, SameDayOnTheDeviceAsksNothing) {
    DateService service("2030-01-02");
    VariableBank::sharedBank()->setDateSaved(CommonFunction::getDateNow());
    checkDate(service.baseUrl());
    EXPECT_EQ(service.requests(), 0);
}

TEST_F(DateCheckScenario, ServerAnsweringTheStoredDateChangesNothing) {
    DateService service("2020-05-06");
    VariableBank* bank = VariableBank::sharedBank();
    bank->setDateSaved("2020-05-06");
    // A count other than 0, so that a wrong reset to 0 would show.
    bank->setSpinTimes(2);
    checkDate(service.baseUrl());
    EXPECT_EQ(service.requests(), 1);
    EXPECT_EQ(bank->getSpinTimes(), 2);
    EXPECT_EQ(bank->getDateToday(), "");
}

TEST_F(DateCheckScenario, NewDayResetsTheWheelAndStoresTheDate) {
    DateService service("2031-12-31");
    VariableBank* bank = VariableBank::sharedBank();
    bank->setDateSaved("2020-05-06");
    bank->setSpinTimes(3);
    checkDate(service.baseUrl());
    EXPECT_EQ(service.requests(), 1);
    EXPECT_EQ(bank->getSpinTimes(), 0);
    EXPECT_EQ(bank->getDateToday(), "2031-12-31");
    EXPECT_EQ(reloadedBank()->getDateToday(), "2031-12-31") << "the new day is saved at once";
}

TEST_F(DateCheckScenario, UnreachableServiceLeavesEverythingAsItWas) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setDateSaved("2020-05-06");
    bank->setSpinTimes(1);
    // A port nothing listens on: take one from a server and close it.
    std::string closedBase;
    {
        DateService gone("x");
        closedBase = gone.baseUrl();
    }
    // A failed connection must bring the in-flight count back to 0 as well, or checkDate fails on
    // its last assertion.
    checkDate(closedBase);
    EXPECT_EQ(bank->getSpinTimes(), 1);
    EXPECT_EQ(bank->getDateToday(), "");
}

}  // namespace
