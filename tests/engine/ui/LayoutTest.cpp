/*
 * Builds widget trees from JSON layouts and checks them as a player would meet them: by touch, by
 * pixel and by name. The fixture writes pictures and layout files, loads a layout into the touch
 * group and records what listeners hear; tests then queue touches, run frames and compare the
 * recorded events, positions or colours. Touches and motion take effect only as frames run, so
 * nearly every action is followed by runFrames or goes through a helper such as tap or drag. The
 * bad-file tests call the reader directly and expect a null widget and exactly one log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// A layer beneath the touch group that claims every touch that reaches it.
class CatchAllLayer : public Layer {
public:
    // The new layer is autoreleased, so the caller must add it to a parent to keep it. Priority 1
    // puts it behind the touch group, which the tests expect to be offered each touch first.
    static CatchAllLayer* create() {
        auto* layer = new CatchAllLayer();
        layer->init();
        layer->setTouchPriority(1);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. The counter goes up once per touch that gets this far,
    // however long the touch then lasts.
    bool ccTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class LayoutTest : public UiFixture {
protected:
    // The base set-up runs first. Both pictures are 60 x 30, the size the tests expect of a
    // button, and their colours differ so that a single pixel tells which one is showing.
    void SetUp() override {
        UiFixture::SetUp();
        buttonPicture_ = writePicture("button.png", 60, 30, {200, 0, 0, 255});
        pressedPicture_ = writePicture("button_pressed.png", 60, 30, {0, 0, 200, 255});
    }

    // A full-screen panel holding `children` (JSON widget objects, comma-separated).
    std::string layoutWith(const std::string& children) const {
        // The text is pasted in as it stands, so the caller supplies the commas between widgets.
        // The root fills the 320 x 480 screen, which lets tests use screen positions directly as
        // child positions.
        return R"({"version": 1, "root": {"type": "Layout", "name": "root", "width": 320, "height": 480,
                   "children": [)" +
               children + "]}}";
    }
    // std::to_string writes 100 as 100.000000, which is still a valid JSON number. The name and
    // paths are not escaped, so they must hold no quotes or backslashes.
    std::string buttonJson(const std::string& name, float x, float y) const {
        return R"({"type": "Button", "name": ")" + name + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
               std::to_string(y) + R"(, "normal": {"file": ")" + buttonPicture_ +
               R"("}, "pressed": {"file": ")" + pressedPicture_ + R"("}})";
    }
    // Returns null, and adds nothing to the group, when the reader refuses the layout. The file
    // name is fixed, so a second load in the same test overwrites the first file.
    Widget* load(const std::string& json) {
        Widget* root = LayoutReader::widgetFromJsonFile(writeFile("screen.ExportJson", json));
        if (root) {
            group()->addWidget(root);
        }
        return root;
    }
    // Records the events a widget's listener hears.
    void recordEvents(Widget* widget) {
        // The fixture and the listener share ownership of the list, so it stays alive for as long
        // as either needs it. Lists are numbered by the order of the recordEvents calls: the first
        // widget recorded is events(0).
        auto events = std::make_shared<std::vector<TouchEventType>>();
        recorded_.push_back(events);
        widget->addTouchEventListener([events](Ref*, TouchEventType type) { events->push_back(type); });
    }
    // The index is not checked; it must be below the number of recordEvents calls made so far in
    // the test.
    const std::vector<TouchEventType>& events(std::size_t listener) const { return *recorded_[listener]; }

    std::string buttonPicture_;
    std::string pressedPicture_;
    std::vector<std::shared_ptr<std::vector<TouchEventType>>> recorded_;
};

using Events = std::vector<TouchEventType>;

TEST_F(LayoutTest, AButtonFiresEndedOnATapAndCancelledWhenReleasedOff) {
    Widget* root = load(layoutWith(buttonJson("btnUse", 100, 100)));
    ASSERT_NE(root, nullptr);
    auto* button = dynamic_cast<Button*>(Widget::seekWidgetByName(root, "btnUse"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getSize(), Size(60, 30));
    recordEvents(button);

    tap(100, 100);
    EXPECT_EQ(events(0), (Events{TouchEventType::Began, TouchEventType::Ended}));

    // The size stays at the two events from the first tap, so a touch elsewhere reaches the
    // listener neither as a press nor as a cancel.
    tap(200, 300);  // not on the button
    EXPECT_EQ(events(0).size(), 2u);

    // The touch is spelled out step by step because the highlight has to be read while the finger
    // is still down. Each queued step needs a frame before its effect can be seen.
    director().queueTouchBegan(1, 110, frameY(105));
    runFrames(1);
    EXPECT_TRUE(button->isHighlighted());
    director().queueTouchMoved(1, 250, frameY(300));
    runFrames(1);
    EXPECT_FALSE(button->isHighlighted());
    director().queueTouchEnded(1, 250, frameY(300));
    runFrames(1);
    // The list is never cleared: the first two entries come from the opening tap, and the last
    // three from the press that slid off.
    EXPECT_EQ(events(0), (Events{TouchEventType::Began, TouchEventType::Ended, TouchEventType::Began,
                                 TouchEventType::Moved, TouchEventType::Cancelled}));
}

TEST_F(LayoutTest, APressedButtonShowsItsPressedPicture) {
    // load may return null, and seekWidgetByName accepts a null root and returns null, so a layout
    // that fails to load ends at the assertion below instead of crashing.
    auto* button =
        dynamic_cast<Button*>(Widget::seekWidgetByName(load(layoutWith(buttonJson("b", 100, 100))), "b"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(pixelAt(100, 100), (Color4B{200, 0, 0, 255}));
    // The touch is left down over a drawn frame so that the pressed picture can be sampled; a
    // complete tap would already have put the normal one back.
    director().queueTouchBegan(1, 100, frameY(100));
    runFrames(1);
    EXPECT_EQ(pixelAt(100, 100), (Color4B{0, 0, 200, 255}));
    director().queueTouchEnded(1, 100, frameY(100));
    runFrames(1);
    EXPECT_EQ(pixelAt(100, 100), (Color4B{200, 0, 0, 255}));
}

TEST_F(LayoutTest, TheTouchGroupComesBeforeLayersAndPassesOnWhatMissesItsWidgets) {
    CatchAllLayer* beneath = CatchAllLayer::create();
    scene()->addChild(beneath, -1);
    runFrames(1);
    // The listeners are recorded in this order: events(0) belongs to "btnUse" and events(1) to
    // "btnOff".
    Widget* root = load(layoutWith(buttonJson("btnUse", 100, 100) + "," + buttonJson("btnOff", 200, 100)));
    ASSERT_NE(root, nullptr);
    recordEvents(Widget::seekWidgetByName(root, "btnUse"));
    auto* off = Widget::seekWidgetByName(root, "btnOff");
    recordEvents(off);
    off->setEnabled(false);

    // Began and Ended reach the button and the layer's count stays 0, so a touch taken by a widget
    // goes no further.
    tap(100, 100);
    EXPECT_EQ(events(0).size(), 2u);
    EXPECT_EQ(beneath->touches, 0);
    tap(200, 100);  // disabled: the layer beneath gets it
    EXPECT_TRUE(events(1).empty());
    EXPECT_EQ(beneath->touches, 1);
    // This point is inside the full-screen root panel but on neither button. The count still rises
    // from 1 to 2, so a plain panel does not hold touches back.
    tap(300, 400);
    EXPECT_EQ(beneath->touches, 2);
}

TEST_F(LayoutTest, AListenerMayRemoveTheWholeTreeWhileHandlingATap) {
    Widget* root = load(layoutWith(buttonJson("btnClose", 100, 100)));
    ASSERT_NE(root, nullptr);
    int closed = 0;
    // Began reaches the listener first, so it acts on Ended alone. Removing the group then takes
    // away the tree whose touch is still being handled; the dispatch has to finish without relying
    // on the tree still being attached.
    Widget::seekWidgetByName(root, "btnClose")
        ->addTouchEventListener([this, &closed](Ref*, TouchEventType type) {
            if (type == TouchEventType::Ended) {
                ++closed;
                group()->removeFromParent();
            }
        });
    tap(100, 100);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(group()->getParent(), nullptr);
}

TEST_F(LayoutTest, WidgetsAreFoundByNameAnywhereAndBuiltAsTheFileSays) {
    // The font has a single glyph, "A", 8 wide with an advance of 9. The label texts therefore use
    // only that letter, and the alignment check below relies on the advance.
    writeFile("font.fnt",
              "info face=\"t\" size=10\ncommon lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
              "page id=0 file=\"font.png\"\nchars count=1\n"
              "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=0\n");
    writePicture("font.png", 16, 16, {255, 255, 255, 255});
    const std::string picture = writePicture("picture.png", 24, 12, {0, 200, 0, 255});
    // The font path is scratchPath() directly followed by the file name, so scratchPath() must end
    // in a separator. The widgets cover the keys a layout may set, with values chosen to differ
    // from one another so that a mix-up shows.
    Widget* root = load(layoutWith(R"(
        {"type": "ImageView", "name": "imgWheel", "x": 50, "y": 60, "anchorX": 0, "anchorY": 1, "rotation": 30,
         "tag": 7, "zOrder": 2, "visible": false, "opacity": 128, "image": {"file": ")" +
                                   picture + R"("}},
        {"type": "LabelBMFont", "name": "lbfShow", "font": ")" +
                                   scratchPath() + R"(font.fnt", "text": "AA"},
        {"type": "LabelBMFont", "name": "lbfCentred", "alignment": "center", "font": ")" +
                                   scratchPath() + R"(font.fnt", "text": "A\nAAA"},
        {"type": "Label", "name": "lblText", "text": "Hello", "fontSize": 20},
        {"type": "Button", "name": "btnTitled", "title": "Go", "titleColor": [0, 255, 0],
         "normal": {"file": ")" + buttonPicture_ +
                                   R"("}},
        {"type": "ScrollView", "name": "svContainer", "width": 260, "height": 200, "innerHeight": 500,
         "children": [{"type": "Layout", "name": "cell", "width": 10, "height": 10,
                       "children": [{"type": "Widget", "name": "deep"}]}]})"));
    ASSERT_NE(root, nullptr);

    auto* image = dynamic_cast<ImageView*>(root->getChildByName("imgWheel"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize(), Size(24, 12));
    EXPECT_EQ(image->getPosition(), Point(50, 60));
    EXPECT_EQ(image->getAnchorPoint(), Point(0, 1));
    EXPECT_FLOAT_EQ(image->getRotation(), 30);
    EXPECT_EQ(image->getTag(), 7);
    EXPECT_EQ(image->getZOrder(), 2);
    EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(image->getOpacity(), 128);

    // The group finds a widget below its root by name, whereas root->getChildByName looks among
    // the direct children only.
    auto* label = dynamic_cast<LabelBMFontWidget*>(group()->getWidgetByName("lbfShow"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "AA");
    // Measures one letter on the same label, so the comparison needs no fixed width. The label is
    // left holding "A" until the next setText.
    const float oneLetter = [&] {
        label->setText("A");
        return label->getSize().width;
    }();
    label->setText("AAA");
    EXPECT_GT(label->getSize().width, oneLetter * 2);
    // Lines sit at the left unless the file says otherwise; a centred short line starts further in.
    EXPECT_EQ(label->getAlignment(), TextAlignment::Left);
    auto* centred = dynamic_cast<LabelBMFontWidget*>(group()->getWidgetByName("lbfCentred"));
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->getAlignment(), TextAlignment::Center);
    // Glyphs are fetched by tag, with tag 0 the lone letter and tag 1 the first letter of the
    // second line. The result is not checked for null, so the index must belong to an existing
    // glyph.
    const auto glyphX = [centred](int index) {
        return centred->getLabel()->getChildByTag(index)->getPositionX();
    };
    // The second line has two more letters, so it is 2 x 9 = 18 wider. Centring moves the short
    // line in by half of that, 9.
    EXPECT_FLOAT_EQ(glyphX(0) - glyphX(1), 9) << "the one-letter line is centred over the three-letter one";
    centred->setAlignment(TextAlignment::Left);
    EXPECT_FLOAT_EQ(glyphX(0), glyphX(1));

    auto* text = dynamic_cast<engine::Label*>(root->getChildByName("lblText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getStringValue(), "Hello");
    EXPECT_FLOAT_EQ(text->getFontSize(), 20);
    // Only lower bounds are checked, since the exact size of rendered text depends on the font.
    EXPECT_GT(text->getSize().width, 20);
    EXPECT_GT(text->getSize().height, 10);
    auto* titled = dynamic_cast<Button*>(root->getChildByName("btnTitled"));
    ASSERT_NE(titled, nullptr);
    ASSERT_NE(titled->getTitleLabel(), nullptr);
    EXPECT_EQ(titled->getTitleLabel()->getString(), "Go");
    EXPECT_EQ(titled->getTitleLabel()->getColor(), (Color3B{0, 255, 0}));
    // The title sits at the middle of the 60 x 30 button.
    EXPECT_EQ(titled->getTitleLabel()->getPosition(), Point(30, 15));

    auto* scroll = dynamic_cast<ScrollView*>(root->getChildByName("svContainer"));
    ASSERT_NE(scroll, nullptr);
    // The layout gives innerHeight but no inner width, so the content takes the view's own width
    // of 260.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(260, 500));
    Sprite* cell = Sprite::create();
    // A scroll view passes children on to its inner container: addChild puts the sprite there, and
    // removeChild on the view has to find it there again.
    scroll->addChild(cell);
    EXPECT_EQ(cell->getParent(), scroll->getInnerContainer());
    scroll->removeChild(cell);
    EXPECT_EQ(cell->getParent(), nullptr);
    EXPECT_NE(scroll->getChildByName("cell"), nullptr);
    EXPECT_NE(Widget::seekWidgetByName(root, "deep"), nullptr);
    // "deep" lies two levels further down, inside "cell" in the scroll view. seekWidgetByName
    // descends to it, while getChildByName on the root does not.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);  // not a direct child
    EXPECT_EQ(Widget::seekWidgetByName(root, "nothing"), nullptr);
    EXPECT_EQ(group()->getWidgetByName("nothing"), nullptr);
    EXPECT_EQ(Widget::seekWidgetByName(nullptr, "root"), nullptr);
}

TEST_F(LayoutTest, PicturesComeFromSheetFramesOrFilesAndAMissingOneIsNoError) {
    const std::string sheetPicture = writePicture("sheet.png", 64, 32, {0, 120, 0, 255});
    // The frame is a 20 x 10 cut from the 64 x 32 sheet. The different sizes let the checks below
    // tell whether an image used the frame or the whole file.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(TextureCache::getInstance()->addImage(sheetPicture), Rect(8, 0, 20, 10)),
        "cell.png");
    // Capturing starts after the pictures and the frame are in place, so only what loading the
    // layout logs is counted.
    LogCapture log;
    Widget* root = load(layoutWith(R"(
        {"type": "ImageView", "name": "fromFrame", "x": 50, "y": 50, "image": {"frame": "cell.png"}},
        {"type": "ImageView", "name": "fromFile", "image": {"file": ")" +
                                   sheetPicture + R"("}},
        {"type": "ImageView", "name": "absent", "image": {"frame": "absent.png"}})"));
    // The frame cache is shared, so the entry is taken out before the assertion, which would leave
    // the test early on failure. The pixel check at the end also shows that the image keeps its
    // picture after the cache has let the frame go.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("cell.png");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("fromFrame")->getSize(), Size(20, 10));
    EXPECT_EQ(root->getChildByName("fromFile")->getSize(), Size(64, 32));
    // A widget whose picture is missing is still built and simply has no size; the rest of the
    // layout is unaffected.
    EXPECT_EQ(root->getChildByName("absent")->getSize(), Size(0, 0));
    EXPECT_EQ(log.lines.size(), 1u);  // the missing frame, named by the frame cache
    EXPECT_EQ(pixelAt(50, 50), (Color4B{0, 120, 0, 255}));
}

// The name serves both as the layout's file name and as the test's name suffix, so it must be
// unique and made of letters, digits or underscores.
struct BadLayout {
    const char* name;
    const char* json;
};

class LayoutBadFileTest : public LayoutTest, public ::testing::WithParamInterface<BadLayout> {};

// Calls the reader directly, not load(), so an unchanged child count shows that the reader itself
// attached nothing to the group. The single log line must contain the path, so that the broken
// file can be found from the log.
TEST_P(LayoutBadFileTest, BuildsNothingAndLogsOneLineNamingTheFile) {
    const std::string path = writeFile(std::string(GetParam().name) + ".ExportJson", GetParam().json);
    const std::size_t children = group()->getChildrenCount();
    LogCapture log;
    EXPECT_EQ(LayoutReader::widgetFromJsonFile(path), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    EXPECT_EQ(group()->getChildrenCount(), children);
}

// The missing picture comes first in each bad file: a reader that built before checking would log
// it too.
#define MISSING_PICTURE R"({"type": "ImageView", "image": {"file": "missing.png"}})"
// The cases run from text that is not JSON, through missing or unsupported top-level keys, to
// well-formed JSON with bad values. Such values are refused, not repaired: "10" is not read as a
// number, and an opacity of 300 is not cut down to fit. The last argument turns each case's name
// into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutBadFileTest,
    ::testing::Values(
        BadLayout{"empty", ""}, BadLayout{"notJson", "<xml/>"},
        BadLayout{"truncated", R"({"version": 1, "root": {"type": "Layout", "children": [)" MISSING_PICTURE},
        BadLayout{"trailingGarbage", R"({"version": 1, "root": {"type": "Layout"}} extra)"},
        BadLayout{"noVersion", R"({"root": {"type": "Layout"}})"},
        BadLayout{"laterVersion", R"({"version": 2, "root": {"type": "Layout"}})"},
        BadLayout{"noRoot", R"({"version": 1})"},
        BadLayout{"unknownType", R"({"version": 1, "root": {"type": "Layout", "children": [)" MISSING_PICTURE
                                 R"(, {"type": "Slider"}]}})"},
        BadLayout{"numberAsText", R"({"version": 1, "root": {"type": "Layout", "children": [)" MISSING_PICTURE
                                  R"(, {"type": "Widget", "x": "10"}]}})"},
        BadLayout{"badColor", R"({"version": 1, "root": {"type": "Layout", "backgroundColor": [255, 0]}})"},
        BadLayout{"badOpacity", R"({"version": 1, "root": {"type": "Layout", "opacity": 300}})"},
        BadLayout{"imageWithoutSource",
                  R"({"version": 1, "root": {"type": "ImageView", "image": {"name": "a.png"}}})"},
        BadLayout{"badAlignment",
                  R"({"version": 1, "root": {"type": "LabelBMFont", "alignment": "middle"}})"},
        BadLayout{"badDirection",
                  R"({"version": 1, "root": {"type": "ScrollView", "direction": "diagonal"}})"},
        BadLayout{"pageNotALayout",
                  R"({"version": 1, "root": {"type": "PageView", "children": [{"type": "Button"}]}})"},
        BadLayout{"childNotAnObject", R"({"version": 1, "root": {"type": "Layout", "children": [3]}})"}),
    [](const ::testing::TestParamInfo<BadLayout>& info) { return std::string(info.param.name); });

// Widgets nest up to 64 levels below the root: a chain of 65 widgets is built, 66 are refused.
TEST_F(LayoutTest, WidgetsNestUpTo64LevelsBelowTheRoot) {
    for (const auto& [widgets, built] : {std::make_pair(65, true), std::make_pair(66, false)}) {
        std::string json = R"({"version": 1, "root": )";
        for (int i = 0; i < widgets; ++i) {
            // Each widget but the last opens a "children" list for the next one; the last is a
            // leaf and closes itself.
            json += i + 1 < widgets ? R"({"type": "Layout", "children": [)" : R"({"type": "Layout"})";
        }
        // Starts at 1 because the leaf needs no closing: 65 widgets need 64 closings, one for each
        // level below the root.
        for (int i = 1; i < widgets; ++i) {
            json += "]}";
        }
        json += "}";
        const std::string path = writeFile("nested" + std::to_string(widgets) + ".ExportJson", json);
        // Created inside the loop so that each depth starts with an empty log: no line for the
        // chain that is built, one for the chain that is refused.
        LogCapture log;
        EXPECT_EQ(LayoutReader::widgetFromJsonFile(path) != nullptr, built) << widgets;
        EXPECT_EQ(log.lines.size(), built ? 0u : 1u) << widgets;
    }
}

TEST_F(LayoutTest, EveryTruncationOfAGoodFileBuildsNothing) {
    const std::string json = layoutWith(buttonJson("a", 10, 10) + "," + buttonJson("b", 50, 50));
    // The whole text has to load first; otherwise the cuts below could fail for a reason that has
    // nothing to do with being cut.
    ASSERT_NE(LayoutReader::widgetFromJsonString(json, "whole"), nullptr);
    // Cutting only trailing blanks would leave a valid layout, so lengths are tried just up to the
    // last meaningful character. The longest cut lacks the final brace alone, and the shortest is
    // the empty text.
    const std::size_t complete = json.find_last_not_of(" \n") + 1;
    for (std::size_t length = 0; length < complete; ++length) {
        LogCapture log;
        EXPECT_EQ(LayoutReader::widgetFromJsonString(json.substr(0, length), "cut"), nullptr) << length;
        EXPECT_EQ(log.lines.size(), 1u) << length;
    }
}

TEST_F(LayoutTest, AMissingFileBuildsNothingWithOneLogLine) {
    LogCapture log;
    EXPECT_EQ(LayoutReader::widgetFromJsonFile(scratchPath() + "absent.ExportJson"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LayoutTest, APageViewTurnsOnASwipeAndReportsWhereItComesToRest) {
    Widget* root =
        load(R"({"version": 1, "root": {"type": "PageView", "name": "pages", "width": 320, "height": 480,
        "children": [{"type": "Layout"}, {"type": "Layout"}, {"type": "Layout"}]}})");
    auto* pages = dynamic_cast<PageView*>(root);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 3u);
    std::vector<std::size_t> turnedTo;
    // The listener notes the page index at the moment of the event, so turnedTo shows both how
    // often the event came and which page was current by then.
    pages->addEventListenerPageView([&](Ref* sender, PageViewEventType type) {
        EXPECT_EQ(sender, pages);
        EXPECT_EQ(type, PageViewEventType::Turning);
        turnedTo.push_back(pages->getCurPageIndex());
    });

    // The finger travels 180 points, more than half of the 320-wide page. The index changes as
    // soon as the finger lifts, while the event waits until the page has come to rest.
    drag(280, 240, 100, 240, 6);  // a swipe to the left: next page
    EXPECT_EQ(pages->getCurPageIndex(), 1u);
    EXPECT_TRUE(turnedTo.empty());  // still turning
    runFrames(20);
    EXPECT_EQ(turnedTo, (std::vector<std::size_t>{1}));
    // The pages themselves move, not the view: the current page rests at 0 and the next one a page
    // width, 320, to its right.
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(pages->getPage(2)->getPositionX(), 320);

    // 40 points are only an eighth of the page width, so the page slides back. The index and the
    // number of events stay as they were.
    drag(100, 240, 140, 240, 3, 10);  // too short, and no flick: settles back without an event
    runFrames(20);
    EXPECT_EQ(pages->getCurPageIndex(), 1u);
    EXPECT_EQ(turnedTo.size(), 1u);
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 0);

    // The first of these two drags goes from page 1 to page 0 and adds one event. The second has
    // no page to go to and adds none, so the list ends with a single 0.
    drag(40, 240, 300, 240, 4);  // to the right: back to the first page
    runFrames(20);
    drag(40, 240, 300, 240, 4);  // nothing before the first page
    runFrames(20);
    EXPECT_EQ(turnedTo, (std::vector<std::size_t>{1, 0}));

    // At 20 points this is shorter than the drag that settled back, so distance alone does not
    // decide: speed can turn the page as well.
    drag(200, 240, 180, 240, 2);  // short but quick: a flick turns the page
    runFrames(20);
    EXPECT_EQ(turnedTo, (std::vector<std::size_t>{1, 0, 1}));

    // With three pages the last index is 2. As with a swipe, the index changes at once and the
    // event follows when the page has arrived.
    pages->scrollToPage(5);  // clamped to the last page
    EXPECT_EQ(pages->getCurPageIndex(), 2u);
    runFrames(20);
    EXPECT_EQ(turnedTo, (std::vector<std::size_t>{1, 0, 1, 2}));
    EXPECT_FLOAT_EQ(pages->getPage(2)->getPositionX(), 0);
}

TEST_F(LayoutTest, AScrollViewDragsItsContentTakesOverFromButtonsAndClips) {
    // The view covers y = 100 to 300 on screen; its content is 500 high and starts at its top edge.
    const std::string json = R"({"version": 1, "root": {"type": "ScrollView", "name": "sv", "x": 0, "y": 100,
        "width": 260, "height": 200, "innerHeight": 500, "children": [)" +
                             buttonJson("top", 100, 450) + "," + buttonJson("middle", 100, 250) + "," +
                             buttonJson("bottom", 100, 50) + "]}}";
    auto* view = dynamic_cast<ScrollView*>(load(json));
    ASSERT_NE(view, nullptr);
    Layout* inner = view->getInnerContainer();
    // The content's top edge meets the view's when its y is 200 - 500 = -300. Scrolling towards
    // the bottom of the content raises y until it reaches 0.
    EXPECT_FLOAT_EQ(inner->getPositionY(), -300);
    // Fixes the numbering used below: events(0) is "top", events(1) "middle" and events(2)
    // "bottom".
    for (const char* name : {"top", "middle", "bottom"}) {
        recordEvents(view->getChildByName(name));
    }

    // "top" is on screen at y = 250; "middle" at y = 50 is below the view: clipped, for touches too.
    tap(100, 250);
    EXPECT_EQ(events(0), (Events{TouchEventType::Began, TouchEventType::Ended}));
    tap(100, 50);
    EXPECT_TRUE(events(1).empty());
    EXPECT_EQ(pixelAt(100, 250), (Color4B{200, 0, 0, 255}));
    // Black means that nothing was drawn there, so the button is hidden as well as deaf to touches
    // outside the view.
    EXPECT_EQ(pixelAt(100, 50), (Color4B{0, 0, 0, 255}));

    // A drag that starts on a button scrolls the content and cancels the button.
    drag(100, 250, 100, 400, 5, 10);
    EXPECT_EQ(events(0).back(), TouchEventType::Cancelled);
    EXPECT_FLOAT_EQ(inner->getPositionY(), -150);
    // One that starts on the view itself scrolls it too, and stops at the bottom edge.
    drag(100, 150, 100, 600, 5, 10);
    EXPECT_FLOAT_EQ(inner->getPositionY(), 0);

    // Now "bottom" is at y = 150 and "middle" at y = 350, above the view.
    tap(100, 150);
    EXPECT_EQ(events(2), (Events{TouchEventType::Began, TouchEventType::Ended}));
    // "middle" has been tapped only while out of view, first below it and now above it, so its
    // list is still empty at the end.
    tap(100, 350);
    EXPECT_TRUE(events(1).empty());
    EXPECT_EQ(pixelAt(100, 350), (Color4B{0, 0, 0, 255}));
}

TEST_F(LayoutTest, AScrollViewCoastsAfterAFlickUntilItSlowsDownOrMeetsAnEdge) {
    auto* view = dynamic_cast<ScrollView*>(load(R"({"version": 1, "root": {"type": "ScrollView", "y": 100,
        "width": 260, "height": 200, "innerHeight": 2000}})"));
    ASSERT_NE(view, nullptr);
    Layout* inner = view->getInnerContainer();
    // The starting position is 200 - 2000 = -1800, which leaves enough room to coast without
    // meeting an edge.
    EXPECT_FLOAT_EQ(inner->getPositionY(), -1800);

    drag(100, 150, 100, 190, 2);  // 40 points in two frames: a flick upwards
    // Taken right after the finger lifts, so any movement beyond this value comes from coasting
    // and not from the drag.
    const float released = inner->getPositionY();
    EXPECT_TRUE(view->isCoasting());
    runFrames(120);
    EXPECT_FALSE(view->isCoasting());
    // The two bounds belong together: the content went more than 100 points further on its own,
    // yet stayed below 0, so it stopped by slowing down and not at the edge.
    EXPECT_GT(inner->getPositionY(), released + 100);  // went on well past where the finger left it
    EXPECT_LT(inner->getPositionY(), 0);

    drag(100, 150, 100, 250, 2);  // another flick; a finger put on the coasting view stops it
    runFrames(2);
    // The view must still be moving at this point, or the stop checked below would prove nothing.
    ASSERT_TRUE(view->isCoasting());
    director().queueTouchBegan(1, 100, frameY(150));
    runFrames(1);
    EXPECT_FALSE(view->isCoasting());
    const float caught = inner->getPositionY();
    // The finger stays down and still for 30 frames. The position must not change, so coasting has
    // ended for good and is not merely paused.
    runFrames(30);
    EXPECT_FLOAT_EQ(inner->getPositionY(), caught);
    // Lifts the finger before the next drags, so that the view is not still following this touch
    // when they begin.
    director().queueTouchEnded(1, 100, frameY(150));
    runFrames(1);

    // Twenty drags of 170 points add up to 3400, far more than the 1800 available, so the edge is
    // certain to be reached. Each one runs from y = 120 to 290, inside the view's 100 to 300.
    for (int flick = 0; flick < 20; ++flick) {  // flicks past the bottom edge stop there
        drag(100, 120, 100, 290, 2);
    }
    runFrames(120);
    // Neither the drags nor the coasting after them may carry the content past the edge, so it
    // rests at exactly 0.
    EXPECT_FLOAT_EQ(inner->getPositionY(), 0);
}

}  // namespace
