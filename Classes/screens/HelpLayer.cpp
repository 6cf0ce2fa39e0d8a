/*
 * Builds the help as a background picture, a page view over it, a row of dots and a menu on top,
 * from frames that init loads first. The page count is settled before the pages and dots are
 * built, because both depend on it. Turning a page goes through pageEventCallbackFunc to markPage,
 * which swaps the dot pictures and shows or hides the start item. Closing removes the layer first
 * and then lets handBackToMenu pay the gift and start the game where that applies. The destructor
 * drops the textures that init asked for.
 */
#include "screens/HelpLayer.h"

#include <cmath>
#include <string>

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "board/VariableCell.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TouchGroup.h"
#include "platform/BriagePlatform.h"
#include "screens/MenuControls.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

// Base names: init turns them into plist paths, and the destructor builds the texture keys from
// the same names.
const char* const kSheets[] = {"helpscreen1", "helpscreen2"};
// A plain picture, not a sheet: the help lets it go when it closes.
const char* const kBackgroundFile = "bg_help.png";
constexpr const char* kCurrentDot = "dot_help2.png";
constexpr const char* kOtherDot = "dot_help1.png";
constexpr const char* kStartFrame = "btn_start.png";
constexpr float kTextScale = 0.8f;
// Page 1's rules wrap inside a box this wide.
constexpr float kFirstPageTextWidth = 260;
// Both distances are measured down from the top edge, so the code subtracts them from the screen
// height.
constexpr float kDotsFromTop = 420;
constexpr float kStartFromTop = 250;

// One rule text of a page, hanging from its top edge `fromTop` points below the top of the screen.
struct RuleText {
    // Looked up through LocalizedString, so this is a text key and not the text itself.
    const char* key;
    float fromTop;
};

// The array has a fixed size of three; textCount says how many entries are filled. Entries past it
// have a null key and must not be read.
struct Page {
    const char* picture;
    RuleText texts[3];
    int textCount;
};

// The order here is the page order, and kToolsPage counts into it from 0, so moving a row means
// checking that constant. The start page of the first game is not in the table; addPages appends
// it.
const Page kPages[] = {
    {"bg_help1.png", {{"HelpRule1", 170}}, 1},
    {"bg_help2.png", {{"HelpRule2", 180}}, 1},
    {"bg_help3.png", {{"HelpRule3", 210}}, 1},
    {"bg_help4.png", {{"HelpRule4", 155}, {"HelpRule5", 290}, {"HelpRule6", 395}}, 3},
};

void playClick() {
    BriagePlatform::playSoundEffect("button_click", false, false);
}

// Anchored at the middle of its top edge, so a text that wraps to more lines grows downwards and
// its top stays at the given height.
engine::LabelBMFont* ruleLabel(const char* key, float width) {
    engine::LabelBMFont* label =
        engine::LabelBMFont::create(LocalizedString(key, ""), localized::fontFile("FontNameContent"), width,
                                    engine::TextAlignment::Center);
    label->setAnchorPoint(Point(0.5f, 1));
    label->setScale(kTextScale);
    return label;
}

// Each page is as large as the screen, so its children can use the same distances from the top as
// the layer does.
engine::Layout* pageLayout(const engine::Size& visible) {
    engine::Layout* page = engine::Layout::create();
    page->setSize(visible);
    return page;
}

}  // namespace

// The enter type has to be set before init, because addPages reads it there to choose the opening
// page. A failed init releases the only reference, which destroys the layer.
HelpLayer* HelpLayer::create(HelpEnterType enterType) {
    auto* layer = new HelpLayer();
    layer->enterType_ = enterType;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The keys must match the names the textures were cached under: sheet name, resource prefix, then
// the extension. The general sweep for unused textures comes after the help's own entries are
// gone.
HelpLayer::~HelpLayer() {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* sheet : kSheets) {
        textures->removeTextureForKey(std::string(sheet) + VariableCell::sharedBank()->getResPrefix() +
                                      ".pvr.ccz");
    }
    textures->removeTextureForKey(kBackgroundFile);
    textures->removeUnusedTextures();
}

bool HelpLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    // Loaded before anything below is built, since the buttons, pages and dots are all made from
    // frame names.
    for (const char* sheet : kSheets) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            VariableCell::sharedBank()->getPlistFile(sheet));
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    // Read when first drawn (ahead of that frame in a window), not while the help is built.
    engine::Sprite* background = engine::Sprite::createWithTexture(
        engine::TextureCache::getInstance()->addImageReadOnDraw(kBackgroundFile));
    background->setAnchorPoint(Point(0, 1));
    background->setPosition(0, h);
    addChild(background);

    // Read once and kept: handBackToMenu clears the first-game flag later, but the pages and dots
    // of this layer must go on matching this count.
    pageCount_ = VariableBank::sharedBank()->getIsFirstTimeGame() ? 5 : 4;
    addPages(visible);
    addPageDots(visible);

    engine::MenuItemSprite* contact = engine::MenuItemSprite::create(
        FrameSprite::create("btn_contact.png"), FrameSprite::create("btn_contact.png"),
        [this](engine::Ref* sender) { ContactUsCallback(sender); });
    contact->setAnchorPoint(Point(0, 1));
    contact->setPosition(contact->getContentSize().width * 0.5f - 10, h - 55);

    engine::MenuItemSprite* close = engine::MenuItemSprite::create(
        FrameSprite::create("btn_hclose.png"), FrameSprite::create("btn_hclose.png"),
        [this](engine::Ref* sender) { CloseCallback(sender); });
    close->setAnchorPoint(Point(0, 1));
    close->setPosition(w - close->getContentSize().width, h);

    // The start item has no picture of its own. It is a touch area of the frame's size, laid
    // exactly over the start picture on page 5, with the same anchor and position. Without the
    // frame its size is empty. It stays hidden until markPage reaches that page, or it would take
    // taps on the other pages.
    engine::SpriteFrame* startFrame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(kStartFrame);
    const engine::Size startSize = startFrame ? startFrame->getOriginalSize() : engine::Size();
    startItem_ = engine::MenuItem::create(startSize, [this](engine::Ref* sender) { CloseCallback(sender); });
    startItem_->setAnchorPoint(Point(0.5f, 1));
    startItem_->setPosition(w * 0.5f, h - kStartFromTop);
    startItem_->setVisible(false);

    engine::Menu* menu = engine::Menu::create({contact, close, startItem_});
    menu->setPosition(0, 0);
    // The pages are added at the default z, so z 1 keeps the buttons above the page view.
    addChild(menu, 1);
    return true;
}

// Fills the page view from kPages, then adds the start page on the first game. The view hangs from
// the top left corner and covers the whole screen.
void HelpLayer::addPages(const engine::Size& visible) {
    const float w = visible.width;
    const float h = visible.height;
    engine::TouchGroup* touchGroup = engine::TouchGroup::create();
    addChild(touchGroup);

    pageView_ = engine::PageView::create();
    pageView_->setTouchEnabled(true);
    pageView_->setSize(visible);
    pageView_->setAnchorPoint(Point(0, 1));
    pageView_->setPosition(0, h);
    pageView_->addEventListenerPageView([this](engine::Ref* sender, engine::PageViewEventType type) {
        pageEventCallbackFunc(sender, static_cast<int>(type));
    });

    bool firstPage = true;
    for (const Page& page : kPages) {
        engine::Layout* layout = pageLayout(visible);
        engine::Sprite* picture = FrameSprite::create(page.picture);
        picture->setAnchorPoint(Point(0, 1));
        picture->setPosition(0, h);
        layout->addChild(picture);
        for (int i = 0; i < page.textCount; ++i) {
            // Only the first page gets a wrap width; the others pass 0.
            engine::LabelBMFont* text = ruleLabel(page.texts[i].key, firstPage ? kFirstPageTextWidth : 0);
            text->setPosition(w * 0.5f, h - page.texts[i].fromTop);
            layout->addChild(text);
        }
        pageView_->addPage(layout);
        firstPage = false;
    }
    // Runs after the table's pages are in, so the target index 3 already exists.
    if (enterType_ == HelpFromToolConfirm) {
        pageView_->scrollToPage(kToolsPage);
    }
    // Must stay the last page, at index 4, since markPage shows the start item for that index.
    if (pageCount_ == 5) {
        engine::Layout* startPage = pageLayout(visible);
        startPage->setPosition(pageView_->getPosition());
        engine::Sprite* start = FrameSprite::create(kStartFrame);
        start->setAnchorPoint(Point(0.5f, 1));
        start->setPosition(w * 0.5f, h - kStartFromTop);
        startPage->addChild(start);
        engine::LabelBMFont* text = ruleLabel("HelpRule7", 0);
        text->setPosition(w * 0.5f, h - 190);
        startPage->addChild(text);
        pageView_->addPage(startPage);
    }
    touchGroup->addWidget(pageView_);
}

// Centres the row whatever the count. On a screen 320 wide, five dots start at 160 - 14 * 4 / 2 =
// 132 and end at 188; four start at 139. Truncating keeps the dots on whole points when the width
// is odd.
void HelpLayer::addPageDots(const engine::Size& visible) {
    const float middle = visible.width * 0.5f;
    const float step = 14;
    const float first = middle - step * (pageCount_ - 1) * 0.5f;
    for (int i = 0; i < pageCount_; ++i) {
        engine::Sprite* dot = FrameSprite::create(i == 0 ? kCurrentDot : kOtherDot);
        dot->setAnchorPoint(Point(0.5f, 1));
        dot->setPosition(std::trunc(first + step * i), visible.height - kDotsFromTop);
        // Tags run from 1 to pageCount_, which is how markPage finds the dots again.
        addChild(dot, 0, i + 1);
    }
}

void HelpLayer::pageEventCallbackFunc(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::PageViewEventType::Turning)) {
        return;
    }
    markPage(static_cast<int>(pageView_->getCurPageIndex()));
}

// The index counts from 0 and the dot tags from 1, so page index 2 lights the dot with tag 3.
// Index 4 exists only with five pages, so the start item stays hidden otherwise.
void HelpLayer::markPage(int index) {
    startItem_->setVisible(index == 4);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int tag = 1; tag <= pageCount_; ++tag) {
        if (auto* dot = dynamic_cast<engine::Sprite*>(getChildByTag(tag))) {
            dot->setDisplayFrame(frames->spriteFrameByName(tag == index + 1 ? kCurrentDot : kOtherDot));
        }
    }
}

void HelpLayer::ContactUsCallback(engine::Ref*) {
    playClick();
    BriagePlatform::sendContactMail();
}

void HelpLayer::CloseCallback(engine::Ref* sender) {
    // A layer already taken out of the scene ignores further calls, such as a second tap.
    if (!getParent()) {
        return;
    }
    if (sender) {
        playClick();
    }
    // Keep the layer alive through its own removal: the menu underneath may replace the scene.
    retain();
    DialogStack::dismiss(this);
    handBackToMenu();
    release();
}

// Does nothing when no main menu is running, so closing the help over a game leaves the first-game
// flag and the coins alone.
void HelpLayer::handBackToMenu() {
    MenuControls* menu = MenuControls::running();
    if (!menu) {
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsFirstTimeGame()) {
        // Clearing the flag makes the gift a single payment. The flag and the coins are both
        // changed before the save, and the save is made before NewGame moves on.
        bank->setIsFirstTimeGame(false);
        bank->payCoins(kFirstGameGift);
        bank->showCoinsArriving(kFirstGameGift);
        bank->saveInfoToFile();
        menu->NewGame();
    }
}
