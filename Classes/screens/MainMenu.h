#pragma once

#include <string>
#include <vector>

#include "Common/DialogStack.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "screens/MenuControls.h"

namespace engine {
class MenuItemSprite;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine
class pgeRippleSprite;

// The title screen: a rippling water background, the best score, the play / continue / score buttons
// under floating bubbles, the lucky-wheel button in the corner and a settings button that fans out
// sound, music, help and rate. A big button pops its bubble and then starts a new game, continues the
// saved one or opens the score history.
class MainMenu : public engine::Layer, public MenuControls {
public:
    // Tag of the menu layer in its scene, of the two menus, and the codes of the big buttons (also the
    // tags of their bubbles).
    static constexpr int kLayerTag = 11;
    static constexpr int kMainMenuTag = 101;
    static constexpr int kFanMenuTag = 102;
    static constexpr int kContinueAction = 1;
    static constexpr int kPlayAction = 2;
    static constexpr int kScoreAction = 3;
    static constexpr int kSettingsAction = 5;

    // A new scene holding one menu layer at z 0 with tag 11.
    static engine::Scene* scene();
    // The picture files the menu reads as it is built: its sheet, whose background it draws into a
    // render texture for the ripples.
    static std::vector<std::string> picturesFirst();
    // The menu layer of the running scene (its child with tag 11); nothing when the menu is not running.
    static MainMenu* running();
    static MainMenu* create();
    ~MainMenu() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // Opens the rating prompt on launches 3, 5, 7... until the player rates (the splash calls it).
    void handleRatePopup();
    // Switch the touches of both menus and of the background on or off while a dialog is open.
    void disableScreen();
    void enableScreen();
    // Switch the touches of both menus alone (the prompts over the menu leave the background rippling).
    void setMenusEnabled(bool enabled);
    // Start the game screen afresh, or with the saved game.
    void NewGame() override;
    void ContinueGame() override;
    engine::Node* menuLayer() override { return this; }
    // Shows the bubbles over the buttons again (a dialog over the menu has closed).
    void showPaopao();

    void menuPlayCallback(engine::Ref* sender);
    void menuContinueCallback(engine::Ref* sender);
    void menuHighscoreCallback(engine::Ref* sender);
    void menuSpinCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);
    void menuSetSoundCallback(engine::Ref* sender);
    void menuSetMusicCallback(engine::Ref* sender);
    void menuHelpCallback(engine::Ref* sender);
    void menuRateCallback(engine::Ref* sender);

    // The dialogs open over the menu (only the top one takes touches; the menu is live when none is).
    DialogStack& dialogs() { return dialogs_; }
    int getSelectedAction() const { return selectedAction_; }
    pgeRippleSprite* getBackground() const { return background_; }

private:
    engine::MenuItemSprite* makeButton(const char* frame, void (MainMenu::*callback)(engine::Ref*),
                                       bool withSelectedImage = true);
    void addBubble(int tag, const char* frame, const engine::Point& position, const engine::Point& drift,
                   float moveSeconds);
    void buildBestScore(const engine::Size& visible, const engine::Point& origin);
    void playPaopao();
    void playPaopaoAgain();
    void tapBigButton(engine::Ref* sender, int code);
    void selectBtnWithAction(int code);
    void popBubble(int tag);
    void finishPaopaoEffect(engine::Node* bubble);
    void resetSettingMenu();
    void reopenScreen();
    void showHelp();
    void showRating();
    // Opens `dialog` over the menu; false when it cannot be (no dialog, or one of its kind is open).
    bool openDialog(engine::Node* dialog, int zOrder, int tag);
    // The back key's part: closes `top` as its own close button would.
    void closeByBack(engine::Node* top);
    static void setButtonFrame(engine::MenuItemSprite* button, const char* frame);

    int selectedAction_ = 0;
    // A big button's bubble is popping: further big-button taps wait for it to finish.
    bool bigButtonPopping_ = false;
    // A rating prompt was shown since the automatic one was asked for: that one is not shown as well.
    bool ratingShown_ = false;
    DialogStack dialogs_{this, [this](bool live) { live ? reopenScreen() : disableScreen(); },
                         [this](engine::Node* top) { closeByBack(top); }};
    engine::RefPtr<pgeRippleSprite> background_;
    engine::MenuItemSprite* settingButton_ = nullptr;
    engine::MenuItemSprite* helpButton_ = nullptr;
    engine::MenuItemSprite* rateButton_ = nullptr;
    engine::MenuItemSprite* soundButton_ = nullptr;
    engine::MenuItemSprite* musicButton_ = nullptr;
};
