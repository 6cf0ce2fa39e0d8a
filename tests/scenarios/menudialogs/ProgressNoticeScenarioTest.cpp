/*
 * Runs the main menu in a game harness and checks the strip that reports unreadable progress or a
 * failed save. Each case resets the notice, picks a language, causes one failure through a
 * FileUtils hook and then shows the menu, where the strip must appear, time out and not return.
 * The hooks, the notice and the text cache are shared by the process, so the order of setting and
 * clearing them matters.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "board/VariableCell.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "screens/MainMenu.h"
#include "screens/ProgressNotice.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

class ProgressNoticeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ProgressNotice::resetForTesting();
        harness_ = std::make_unique<GameHarness>();
    }
    // Hooks, notice, language and cached texts outlive the harness; left as they are, they would
    // carry over into the next test.
    void TearDown() override {
        engine::FileUtils::getInstance()->setReadFaultHookForTesting({});
        engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
        harness_.reset();
        ProgressNotice::resetForTesting();
        VariableCell::sharedBank()->setCurrentLanguage(0);
        localized::clearCache();
    }
    // The strip's text, or empty when no strip is up.
    std::string noticeText() const {
        // The text is read from the strip's first child; a first child that is no bitmap label
        // counts as no text.
        engine::Node* strip = harness_->sceneChild(ProgressNotice::kTag);
        if (!strip || strip->getChildren().empty()) {
            return std::string();
        }
        auto* text = dynamic_cast<engine::LabelBMFont*>(strip->getChildren().front().get());
        return text ? text->getString() : std::string();
    }

    std::unique_ptr<GameHarness> harness_;
};

// Progress that cannot be read, or a save that fails, is told once in the menu, in the player's
// language; the strip goes by itself, and nothing is said while the progress is fine.
TEST_F(ProgressNoticeScenario, TheMenuTellsOnceThatProgressCannotBeSavedOrRead) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->saveInfoToFile();
    bank->finishSaving();
    harness_->runScene(MainMenu::scene());
    ProgressNotice::showIfNeeded();
    EXPECT_EQ(harness_->sceneChild(ProgressNotice::kTag), nullptr) << "nothing to tell";

    struct Case {
        int language;
        bool unreadable;
        const char* key;
        const char* shot;
    };
    const Case cases[] = {{0, true, "ProgressNotRead", "progress-notice-en.png"},
                          {1, false, "ProgressNotSaved", "progress-notice-zh.png"},
                          {9, true, "ProgressNotRead", "progress-notice-jp.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ProgressNotice::resetForTesting();
        VariableCell::sharedBank()->setCurrentLanguage(c.language);
        localized::clearCache();
        if (c.unreadable) {
            // Fails every read with a denied permission, which is a different matter from a file
            // that does not exist yet.
            engine::FileUtils::getInstance()->setReadFaultHookForTesting([](const std::string&, int& error) {
                error = EACCES;
                return true;
            });
            bank->resetInfoFromFile();
            // Lifted before the menu is built, since the menu has files of its own to read.
            engine::FileUtils::getInstance()->setReadFaultHookForTesting({});
        } else {
            // Reads the progress again with no fault set, so the write below is the only failure
            // of this case.
            bank->resetInfoFromFile();
            engine::FileUtils::getInstance()->setWriteFailureForTesting(engine::FileUtils::WriteStep::Write);
            bank->saveInfoToFile();
            // Finishes the save while the failure is still set, so a write still pending meets it
            // too.
            bank->finishSaving();
            engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
        }
        harness_->runScene(MainMenu::scene());
        ProgressNotice::showIfNeeded();
        harness_->runSeconds(1.0f);
        ASSERT_NE(harness_->sceneChild(ProgressNotice::kTag), nullptr);
        EXPECT_EQ(noticeText(), LocalizedString(c.key, ""));
        // A lookup that falls back to the key would satisfy the comparison above on both sides;
        // this one catches a missing translation.
        EXPECT_NE(noticeText(), c.key) << "the language file has the text";
        harness_->drawFrame();
        harness_->saveLastFrame(std::string(REEF_BINARY_DIR) + "/" + c.shot);

        ProgressNotice::showIfNeeded();
        // One second has already passed, so a further kShownSeconds runs beyond the strip's end.
        harness_->runSeconds(ProgressNotice::kShownSeconds);
        EXPECT_EQ(harness_->sceneChild(ProgressNotice::kTag), nullptr) << "gone by itself";
        ProgressNotice::showIfNeeded();
        EXPECT_EQ(harness_->sceneChild(ProgressNotice::kTag), nullptr) << "once a run";
    }
}

}  // namespace
