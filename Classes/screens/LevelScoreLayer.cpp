/*
 * Shows the score history by loading a layout file, finding its title, close button and scroll
 * view by name, and filling the scroll view with one cell for each level up to the highest
 * reached. The height of the scrolled area is worked out first, because cells are placed downwards
 * from its top. While on screen the layer claims touches, and a finished tap on the close button
 * takes it off through DialogStack.
 */
#include "screens/LevelScoreLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/DialogStack.h"
#include "board/FrameSprite.h"
#include "board/VariableCell.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchGroup.h"
#include "platform/BriagePlatform.h"
#include "screens/ScreenSheets.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

constexpr const char* kLayoutFile = "levelscorescreen.ExportJson";
// Columns are centred at x 46, 130 and 214.
constexpr int kColumns = 3;
constexpr float kColumnWidth = 84;
constexpr float kFirstColumnX = 46;
// Offsets from the cell's centre, left to right. Unlit and lit stars share them, so a lit star
// covers its unlit one exactly.
const Point kStarPlaces[] = {{-18, -29}, {0, -29}, {18, -29}};

// The level number's scale: smaller as the number grows longer.
float levelNumberScale(int level) {
    // Level 9 gets 0.9, level 10 gets 0.6 and level 100 gets 0.4.
    if (level < 10) {
        return 0.9f;
    }
    return level < 100 ? 0.6f : 0.4f;
}

// May return null, which callers must check. The '.' is the first character in the digit picture.
// The centred anchor keeps a number in the middle of its place however many digits it has.
engine::LabelAtlas* numberLabel(int value, const char* charMap, int width, int height) {
    engine::LabelAtlas* label = engine::LabelAtlas::create(
        std::to_string(value), VariableCell::sharedBank()->getPngFile(charMap), width, height, '.');
    if (label) {
        label->setAnchorPoint(Point(0.5f, 0.5f));
    }
    return label;
}

}  // namespace

// A layout that is missing or lacks a widget ends here as a null result, after the half-built
// layer is released.
LevelScoreLayer* LevelScoreLayer::create() {
    auto* layer = new LevelScoreLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Also runs when init failed, since create releases the layer then.
LevelScoreLayer::~LevelScoreLayer() {
    ScreenSheets::drop({"levelscorescreen"});
}

// Rounds up to whole rows and treats a negative count as 0. Seven levels give (7 + 2) / 3 = 3
// rows, so 270; six give 2 rows, 180, which is raised to the minimum of 260.
float LevelScoreLayer::innerHeightFor(int levels) {
    const int rows = (std::max(levels, 0) + kColumns - 1) / kColumns;
    const float height = rows * kRowHeight;
    return height > kMinInnerHeight - 1 ? height : kMinInnerHeight;
}

bool LevelScoreLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    // The sheet is loaded before the layout and the cells, which are built from its frames.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getPlistFile("levelscorescreen"));
    engine::Widget* root = engine::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        return false;
    }
    auto* title =
        dynamic_cast<engine::LabelBMFontWidget*>(engine::Widget::seekWidgetByName(root, "lbfTitles"));
    engine::Widget* close = engine::Widget::seekWidgetByName(root, "btnClose");
    grid_ = dynamic_cast<engine::ScrollView*>(engine::Widget::seekWidgetByName(root, "svContainer"));
    // Checked before the root is attached to the layer, so the code below can use the three
    // widgets without further tests.
    if (!title || !close || !grid_) {
        engine::log("score history: %s lacks lbfTitles, btnClose or svContainer", kLayoutFile);
        return false;
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::TouchGroup* touchGroup = engine::TouchGroup::create();
    addChild(touchGroup);
    root->setAnchorPoint(Point(0.5f, 0.5f));
    // Sits 30 points above the middle of the screen.
    root->setPosition(visible.width * 0.5f, visible.height * 0.5f + 30);
    touchGroup->addWidget(root);

    title->setFntFile(localized::fontFile("FontNameTitleGreen"));
    title->setText(LocalizedString("ScoreHistory", ""));
    close->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType event) { menuCloseCallback(sender, event); });

    // With no levels reached the loop adds nothing and the grid keeps its minimum height.
    const int levels = VariableBank::sharedBank()->getMaxLevel();
    const float innerHeight = innerHeightFor(levels);
    grid_->setInnerContainerSize(engine::Size(grid_->getSize().width, innerHeight));
    for (int i = 0; i < levels; ++i) {
        addLevelCell(i, innerHeight);
    }
    return true;
}

// The height must be the one given to the grid, since y counts upwards and rows are measured from
// the top. Index 4, which is level 5, lands in column 1 of row 1: x is 84 + 46 = 130, and y in a
// grid 260 high is 260 - 1.5 * 90 = 125.
void LevelScoreLayer::addLevelCell(int index, float innerHeight) {
    VariableBank* bank = VariableBank::sharedBank();
    const int level = index + 1;
    // A cell is a node at the centre of its place; the background and every label sit around it.
    engine::Node* cell = engine::Node::create();
    cell->setPosition(index % kColumns * kColumnWidth + kFirstColumnX,
                      std::trunc(innerHeight - (index / kColumns + 0.5f) * kRowHeight));
    grid_->addChild(cell);

    cell->addChild(FrameSprite::create("bg_score_stage.png"));
    if (engine::LabelAtlas* number = numberLabel(level, "number3", 50, 55)) {
        number->setPosition(0, 13);
        number->setScale(levelNumberScale(level));
        cell->addChild(number);
    }
    for (const Point& place : kStarPlaces) {
        engine::Sprite* star = FrameSprite::create("ico_score_star_off.png");
        star->setPosition(place);
        cell->addChild(star);
    }
    if (engine::LabelAtlas* best = numberLabel(bank->getBestScoreInLevel(level), "number1", 15, 18)) {
        best->setPosition(0, -18);
        best->setScale(0.7f);
        cell->addChild(best);
    }
    // Capped at 3 because kStarPlaces has three entries; a larger stored value would read past its
    // end.
    const int stars = std::min(bank->getBestStarsInLevel(level), 3);
    for (int i = 0; i < stars; ++i) {
        // Added after the unlit stars, so the lit ones are drawn over them.
        engine::Sprite* star = FrameSprite::create("ico_score_star_on.png");
        star->setPosition(kStarPlaces[i]);
        cell->addChild(star);
    }
}

void LevelScoreLayer::onEnter() {
    engine::LayerColor::onEnter();
    // Priority and swallowing are set before touch is switched on, so the layer starts listening
    // with both in place.
    setTouchPriority(1);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void LevelScoreLayer::onExit() {
    setTouchEnabled(false);
    engine::LayerColor::onExit();
}

// Returning true claims the touch, which swallowing needs in order to hold it back from what lies
// beneath.
bool LevelScoreLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void LevelScoreLayer::menuCloseCallback(engine::Ref* sender, engine::TouchEventType event) {
    // Presses, moves and cancelled touches are ignored, and so is a call that comes after the
    // layer has left its parent.
    if (event != engine::TouchEventType::Ended || !getParent()) {
        return;
    }
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    DialogStack::dismiss(this);
}
