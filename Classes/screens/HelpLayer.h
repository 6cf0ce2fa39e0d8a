#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class MenuItem;
class PageView;
class Ref;
}  // namespace engine

// Who opened the help pages.
enum HelpEnterType {
    HelpFromToolConfirm = 0,  // the tool-use confirmation dialog: opens on the tools page
    HelpFromMenu = 1,         // the main menu's help button, or play on the very first game
};

// The rules of the game on swipeable full-screen pages with a row of page dots, a contact button and a
// close button. Before the very first game a fifth page carries a start button; closing the help over
// the main menu then pays the first-game gift of 500 coins and starts the game. Added to the running
// scene with tag 16 at z 4.
class HelpLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 16;
    static constexpr int kZOrder = 4;
    static constexpr int kFirstGameGift = 500;
    // The page about the tools, where the tool-use confirmation dialog opens the help.
    static constexpr int kToolsPage = 3;

    // A new help layer opened by `enterType`; nothing when it cannot be built.
    static HelpLayer* create(HelpEnterType enterType);
    ~HelpLayer() override;
    bool init() override;

    // The page view came to rest on a page (event 0): marks its dot, shows the start item on page 5.
    void pageEventCallbackFunc(engine::Ref* sender, int event);
    // Closes the help (close button, start item, or the back key with no sender: no click). Over the
    // main menu, the first game's close pays the gift and starts the game; a later close gives the
    // menu back.
    void CloseCallback(engine::Ref* sender);
    // Opens the contact mail; the help stays open.
    void ContactUsCallback(engine::Ref* sender);

    HelpEnterType getEnterType() const { return enterType_; }
    // Pages: 4, or 5 on the very first game.
    int pageCount() const { return pageCount_; }
    engine::PageView* pageView() const { return pageView_; }
    engine::MenuItem* startItem() const { return startItem_; }

protected:
    HelpLayer() = default;

private:
    void addPages(const engine::Size& visible);
    void addPageDots(const engine::Size& visible);
    void markPage(int index);
    void handBackToMenu();

    HelpEnterType enterType_ = HelpFromMenu;
    int pageCount_ = 4;
    engine::PageView* pageView_ = nullptr;
    engine::MenuItem* startItem_ = nullptr;
};
