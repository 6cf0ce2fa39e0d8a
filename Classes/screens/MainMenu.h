#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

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
class MainMenu : public engine::Layer {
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
    void NewGame();
    void ContinueGame();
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
    void showHelp();
    void showRating();
    static void setButtonFrame(engine::MenuItemSprite* button, const char* frame);

    int selectedAction_ = 0;
    engine::RefPtr<pgeRippleSprite> background_;
    engine::MenuItemSprite* settingButton_ = nullptr;
    engine::MenuItemSprite* helpButton_ = nullptr;
    engine::MenuItemSprite* rateButton_ = nullptr;
    engine::MenuItemSprite* soundButton_ = nullptr;
    engine::MenuItemSprite* musicButton_ = nullptr;
};
