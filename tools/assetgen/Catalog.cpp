#include "Catalog.h"

#include <cstdio>
#include <initializer_list>

#include "Canvas.h"
#include "Paint.h"
#include "SampleAppArt.h"

namespace assetgen {

namespace {

using namespace art;

// Button colours of the reef palette.
constexpr unsigned kTeal = 0x1fa3c4;
constexpr unsigned kGreen = 0x22b573;
constexpr unsigned kOrange = 0xf2a516;
constexpr unsigned kRed = 0xe2364a;
constexpr unsigned kPurple = 0x8a4fd8;
constexpr unsigned kBlue = 0x2f7dff;
// Each panel() call below takes this fill and rim, so a change recolours the dialogs of all the
// sheets together.
constexpr unsigned kPanel = 0x0f5f78;
constexpr unsigned kPanelRim = 0x9fe8f5;

// The painter is taken by value and moved into the frame, so a temporary closure is not copied on
// the way in.
FrameArt frame(const std::string& name, double w, double h, Painter paint) {
    return {name, w, h, std::move(paint)};
}

// Pieces that several screens show; each screen's sheet carries its own copy, drawn the same.
FrameArt closeButton() {
    return frame("btn_close.png", 32, 32, roundIconButton(kRed, Icon::Close, false));
}
FrameArt commonButton() {
    return frame("btn_common.png", 200, 50, pillButton(kGreen, false));
}
// Tall enough for the lose dialog's three stacked buttons and for the rating prompt's second button
// once the prompt has scaled the panel to the screen's width.
FrameArt popPanel() {
    return frame("pop_bg.png", 260, 230, panel(kPanel, kPanelRim));
}
FrameArt popTitle() {
    return frame("pop_title.png", 240, 40, titlePlate(0x0b4a63));
}
FrameArt bigPanel() {
    return frame("bg_panel.png", 280, 300, panel(kPanel, kPanelRim));
}
FrameArt scoreRow() {
    return frame("bg_score_list.png", 240, 30, stripRow(0x0b3c52));
}
FrameArt coinIconFrame() {
    return frame("ico_coin.png", 22, 22, coinIcon());
}
FrameArt background() {
    return frame("bg_beijing.png", 320, 568, seaBackground(false, ""));
}
FrameArt startButton() {
    return frame("btn_start.png", 80, 80, bigBubbleButton(kGreen, Icon::Play));
}

// Adds a button's two states from one stem: "btn_menu" gives btn_menu.png and btn_menu_on.png.
// Size, colour and icon are shared and the last flag alone differs, so one state can replace the
// other without shifting.
void addPair(std::vector<FrameArt>& frames, const std::string& stem, double size, unsigned colour,
             Icon icon) {
    frames.push_back(frame(stem + ".png", size, size, roundIconButton(colour, icon, false)));
    frames.push_back(frame(stem + "_on.png", size, size, roundIconButton(colour, icon, true)));
}

// Wide enough that a four-digit price, centred at 30 % of the width, clears the coin at 15 %; low
// enough that the lose dialog's two of them and its skip button stack inside the small panel.
std::vector<FrameArt> replayAndNext() {
    // At 210 points wide the coin's centre falls at 31.5 and the price's at 63. The 22-point coin
    // icon then ends at 42.5, which leaves 20.5 points for the left half of the price.
    return {frame("buy_replay.png", 210, 40, pillButton(kOrange, false)),
            frame("buy_replay_on.png", 210, 40, pillButton(kOrange, true)),
            frame("buy_next.png", 210, 40, pillButton(kTeal, false)),
            frame("buy_next_on.png", 210, 40, pillButton(kTeal, true))};
}

// The rating prompt opens over the main menu and over the not-enough-coins dialog; both sheets
// carry its frames.
std::vector<FrameArt> ratingFrames() {
    return {popPanel(), popTitle(), commonButton(), closeButton()};
}

// Adds the "-hd" suffix and both extensions: "store" becomes store-hd.plist and store-hd.pvr.ccz.
// A sheet whose files have no suffix cannot go through here and fills in its SheetPlan directly,
// as the spin sheets do.
SheetPlan sheet(const std::string& base, std::vector<FrameArt> frames, const std::string& folder = "paker") {
    return {folder, base + "-hd.plist", base + "-hd.pvr.ccz", std::move(frames)};
}

// The `count` steps of an animation, each w × h: frame i is named by `pattern` (one integer field
// for i) and drawn by `step(i, count)`.
std::vector<FrameArt> animationFrames(const char* pattern, int count, double w, double h,
                                      Painter (*step)(int index, int count)) {
    std::vector<FrameArt> frames;
    // Numbering starts at 0, so the last frame is count - 1. `step` is called here, once per
    // frame, and returns the painter to store; the drawing itself comes later.
    for (int i = 0; i < count; ++i) {
        char name[32];
        // The buffer takes 31 characters, and snprintf cuts a longer name without an error. The
        // longest made by the patterns in use is 15, as in popoani0004.png.
        std::snprintf(name, sizeof name, pattern, i);
        frames.push_back(frame(name, w, h, step(i, count)));
    }
    return frames;
}

// Takes the second list by value so that its frames can be moved out; a temporary passed in is
// therefore never copied.
void append(std::vector<FrameArt>& to, std::vector<FrameArt> more) {
    for (FrameArt& f : more) {
        to.push_back(std::move(f));
    }
}

SheetPlan gameScreen() {
    // A braced list copies its elements into the vector, so FrameArt, and the painter in it, must
    // stay copyable. Later additions go through push_back and are moved.
    std::vector<FrameArt> f = {
        background(),
        frame("btn_pause.png", 30, 30, roundIconButton(kTeal, Icon::Pause, false)),
        frame("bg_item.png", 104, 36, toolTray()),
        frame("item_color.png", 30, 30, paintBrush(false)),
        frame("item_color_on.png", 30, 30, paintBrush(true)),
        frame("item_boom.png", 30, 30, bomb(false)),
        frame("item_boom_on.png", 30, 30, bomb(true)),
        frame("item_redo.png", 30, 30, undoArrow(false)),
        frame("item_redo_on.png", 30, 30, undoArrow(true)),
        frame("screenbtncoin.png", 120, 24, coinPlate()),
        frame("screennumbg2.png", 56, 24, numberPlate()),
        frame("screennumbg3.png", 108, 24, numberPlate()),
        frame("clear_popo.png", 90, 90, badgeGlow()),
        frame("clear_lighter.png", 200, 200, lightRays(0xfff1a0, 16)),
        // The target badge shows 50 points above the praise ribbon: the disc and the ribbon meet there
        // without one hiding the other when a large pop reaches the target.
        frame("clear_text.png", 64, 64, clearBadge()),
        frame("starlight.png", 40, 40, sparkle()),
        // The tool-use confirmation's layout draws from the game screen's sheet.
        frame("confirm_panel.png", 250, 180, panel(kPanel, kPanelRim)),
        frame("confirm_use.png", 130, 44, pillButton(kGreen, false)),
        frame("confirm_help.png", 36, 36, roundIconButton(kTeal, Icon::Help, false)),
        closeButton(),
    };
    const char* praise[5] = {"praise_good.png", "praise_excellent.png", "praise_perfect.png",
                             "praise_impossible.png", "praise_ohmygod.png"};
    // A name's position is the tier passed to praiseRibbon, so reordering the names would put them
    // on the wrong ribbons.
    for (int tier = 0; tier < 5; ++tier) {
        f.push_back(frame(praise[tier], 170, 40, praiseRibbon(tier)));
    }
    return sheet("gamescreen", std::move(f));
}

// Uses the colour's name for both the sheet and its frames: colour 0 gives yellow-hd.plist with
// yellow.png, yellow_on.png and yellow_star.png. `colour` must be from 0 to kColourCount - 1,
// because colourName indexes its table directly.
SheetPlan colourSheet(int colour) {
    const std::string name = colourName(colour);
    return sheet(name, {frame(name + ".png", 32, 32, gem(colour, false)),
                        frame(name + "_on.png", 32, 32, gem(colour, true)),
                        frame(name + "_star.png", 16, 16, colourStar(colour))});
}

SheetPlan fishSheet() {
    // Width and height in points for each kind, from smallest to largest. Both steps of a kind
    // share one size, so the fish does not jump as the animation alternates.
    const double sizes[5][2] = {{48, 32}, {56, 36}, {64, 44}, {72, 50}, {96, 64}};
    std::vector<FrameArt> f;
    for (int kind = 0; kind < 5; ++kind) {
        for (int step = 0; step < 2; ++step) {
            char name[32];
            // File names count kinds from 1 but steps from 0, while the painter takes both from 0:
            // kind 0, step 1 is fish1_1.png and is drawn by fish(0, 1).
            std::snprintf(name, sizeof name, "fish%d_%d.png", kind + 1, step);
            f.push_back(frame(name, sizes[kind][0], sizes[kind][1], fish(kind, step)));
        }
    }
    return sheet("fishanimation", std::move(f), "animation");
}

// The pattern pads to four digits, so the 15 frames run from lightb0000.png to lightb0014.png.
SheetPlan lightSheet() {
    return sheet("lightani", animationFrames("lightb%04d.png", 15, 120, 260, lightBeamFrame), "animation");
}

// Runs from wave00.png to wave29.png, each 320 points wide like the full-screen backgrounds.
SheetPlan waveSheet() {
    return sheet("wave", animationFrames("wave%02d.png", 30, 320, 48, waveFrame), "animation");
}

double captionWidth(const std::string& text, const std::string& language) {
    // Measuring text needs a cairo context but no room to draw, so one square point is enough;
    // nothing is painted on it.
    Canvas scratch(1, 1);
    paint::TextStyle style;
    style.typeface = typefaceForLanguage(language, true);
    // The 18 is the frame height captionSheet gives each caption, which makes the text 13.32
    // points high. Change both together, or the measured width no longer belongs to the frame it
    // is used for.
    style.size = 18 * 0.74;
    // The extra 8 points keep the frame wider than the measured text, so a 60-point caption gets a
    // 68-point frame.
    return paint::textWidth(scratch.context(), text, style) + 8;
}

// Puts the captions of several languages on one sheet, in the order the languages are listed and
// by frame name within each, since the map is sorted. Names are not merged: one that occurs under
// two listed languages adds two frames.
SheetPlan captionSheet(const std::string& base, const CaptionTexts& captions,
                       std::initializer_list<const char*> languages) {
    std::vector<FrameArt> f;
    for (const char* language : languages) {
        const auto found = captions.find(language);
        // A language without captions is skipped without a message, so the sheet may end up with
        // fewer frames or none.
        if (found == captions.end()) {
            continue;
        }
        for (const auto& [frameName, text] : found->second) {
            // Width is measured per caption in the same language that the painter is given, since
            // the typeface depends on it.
            f.push_back(
                frame(frameName, captionWidth(text, language), 18, caption(text, language, 0x9ff0ff)));
        }
    }
    return sheet(base, std::move(f));
}

SheetPlan menuScreen() {
    // Holds the backgrounds of both languages, so one sheet serves either. The sound and music
    // buttons keep their colour when off and change only the icon and the last flag.
    std::vector<FrameArt> f = {
        frame("bg_start_en.png", 320, 568, seaBackground(true, "en")),
        frame("bg_start_cn.png", 320, 568, seaBackground(true, "cn")),
        frame("screennumbg3.png", 108, 24, numberPlate()),
        frame("btnSpin.png", 110, 110, cornerWheel()),
        startButton(),
        frame("btn_continue.png", 64, 64, bigBubbleButton(kOrange, Icon::Resume)),
        frame("btn_score.png", 64, 64, bigBubbleButton(kTeal, Icon::Trophy)),
        frame("btn_setting.png", 52, 52, roundIconButton(kBlue, Icon::Gear, false)),
        frame("btn_rate.png", 40, 40, roundIconButton(kOrange, Icon::Star, false)),
        frame("btn_help.png", 40, 40, roundIconButton(kTeal, Icon::Help, false)),
        frame("btn_sound.png", 40, 40, roundIconButton(kGreen, Icon::Sound, false)),
        frame("btn_sound_off.png", 40, 40, roundIconButton(kGreen, Icon::SoundOff, true)),
        frame("btn_music.png", 40, 40, roundIconButton(kPurple, Icon::Music, false)),
        frame("btn_music_off.png", 40, 40, roundIconButton(kPurple, Icon::MusicOff, true)),
        frame("popo1.png", 100, 100, bubbleFrame(1.0)),
        frame("popo2.png", 76, 76, bubbleFrame(1.0)),
        // The continue prompt opens over the menu and draws from its sheet. Its question (three lines in
        // English) is centred 50 above the panel's middle, so the panel is tall enough to keep the
        // first line off the rim.
        frame("bg_rateandcontinue.png", 260, 190, panel(kPanel, kPanelRim)),
    };
    // Five steps, popoani0000.png to popoani0004.png, at the same 100 × 100 as popo1.png, so the
    // bubble keeps its place and scale when it bursts.
    append(f, animationFrames("popoani%04d.png", 5, 100, 100, bubblePop));
    append(f, ratingFrames());
    return sheet("menuscreen", std::move(f));
}

SheetPlan pauseScreen() {
    // The tips strip sits 30 points under the second row of buttons: 40-point buttons and a 20-point
    // strip meet there without the strip cutting into them.
    // The tap-mode text starts 3 points in from the strip's left end and hangs from 5 above its middle:
    // a strip 22 tall with squarish ends holds it.
    std::vector<FrameArt> f = {popPanel(), popTitle(), frame("bgTips.png", 240, 22, stripRow(0x0b3c52, 5))};
    // Each call adds a normal and an "_on" frame, six in all.
    addPair(f, "btn_newgame", 56, kOrange, Icon::Restart);
    addPair(f, "btn_play", 56, kGreen, Icon::Play);
    addPair(f, "btn_menu", 56, kTeal, Icon::Home);
    // These are added singly because addPair gives both states the same icon, while here the two
    // tap modes, and on and off, each have their own.
    f.push_back(frame("btnClick.png", 40, 40, roundIconButton(kPurple, Icon::OneTap, false)));
    f.push_back(frame("btnDouble.png", 40, 40, roundIconButton(kPurple, Icon::TwoTaps, false)));
    f.push_back(frame("btn_pmusic.png", 40, 40, roundIconButton(kPurple, Icon::Music, false)));
    f.push_back(frame("btn_pmusic_off.png", 40, 40, roundIconButton(kPurple, Icon::MusicOff, true)));
    f.push_back(frame("btn_psound.png", 40, 40, roundIconButton(kGreen, Icon::Sound, false)));
    f.push_back(frame("btn_psound_off.png", 40, 40, roundIconButton(kGreen, Icon::SoundOff, true)));
    return sheet("pausescreen", std::move(f));
}

// Adds star1 to star3, each lit and as "_off". The middle star is 52 points and the outer two 44;
// both states of a star share its size, so lighting it does not move it.
void addStars(std::vector<FrameArt>& f) {
    const double sizes[3] = {44, 52, 44};
    for (int i = 0; i < 3; ++i) {
        const std::string stem = "star" + std::to_string(i + 1);
        f.push_back(frame(stem + ".png", sizes[i], sizes[i], goldStar(true)));
        f.push_back(frame(stem + "_off.png", sizes[i], sizes[i], goldStar(false)));
    }
}

SheetPlan winScreen() {
    // The play button is a 110 × 44 pill, so its two states are written out; addPair makes only
    // square, round-icon frames.
    std::vector<FrameArt> f = {bigPanel(),
                               frame("bg_title_win.png", 240, 44, titlePlate(0xf2c14e)),
                               scoreRow(),
                               coinIconFrame(),
                               frame("btn_rate2.png", 36, 36, roundIconButton(0xff7aa8, Icon::Heart, false)),
                               frame("btn_bplay.png", 110, 44, pillButton(kGreen, false, Icon::Play)),
                               frame("btn_bplay_on.png", 110, 44, pillButton(kGreen, true, Icon::Play))};
    addStars(f);
    append(f, replayAndNext());
    // btn_next is the round button, while buy_next from replayAndNext is the priced pill. The
    // prefixes keep the two apart on this sheet.
    addPair(f, "btn_menu", 56, kTeal, Icon::Home);
    addPair(f, "btn_next", 56, kGreen, Icon::Next);
    // The not-enough-coins dialog (and the rating prompt it may open) draw from this sheet too.
    append(f, ratingFrames());
    return sheet("winscreen", std::move(f));
}

SheetPlan gameOverScreen() {
    // Uses the same large panel and score row as the win sheet, but carries no coin or purchase
    // frames.
    std::vector<FrameArt> f = {bigPanel(), frame("bg_title_over.png", 240, 44, titlePlate(0x1d8fb0)),
                               scoreRow(), frame("bg_newrecord.png", 52, 52, recordStamp())};
    // The same two 56-point pairs that the pause sheet holds, so the buttons look alike on both
    // screens.
    addPair(f, "btn_newgame", 56, kOrange, Icon::Restart);
    addPair(f, "btn_menu", 56, kTeal, Icon::Home);
    return sheet("gameover", std::move(f));
}

SheetPlan loseScreen() {
    // The small panel is 260 points wide, so the 210-point buttons from replayAndNext leave 25
    // points on each side when centred, and the 200-point common button leaves 30.
    std::vector<FrameArt> f = {popPanel(), popTitle(), commonButton(), coinIconFrame()};
    append(f, replayAndNext());
    return sheet("losescreen", std::move(f));
}

SheetPlan storeScreen() {
    // The 250-point coin strip is 30 narrower than its panel, and the 34-point buy button is lower
    // than the strip's 50, so a button can lie inside a strip and the strip inside the panel.
    return sheet("store", {frame("bg_popuplg.png", 280, 340, panel(kPanel, kPanelRim)), popTitle(),
                           closeButton(), frame("bg_coin.png", 250, 50, stripRow(0x0b3c52)), coinIconFrame(),
                           frame("btn_buy.png", 76, 34, pillButton(kOrange, false))});
}

SheetPlan levelScoreScreen() {
    return sheet("levelscorescreen", {frame("bg_score_stage.png", 80, 86, stageTile()),
                                      frame("ico_score_star_off.png", 11, 11, smallStar(false)),
                                      frame("ico_score_star_on.png", 11, 11, smallStar(true)),
                                      frame("levelscore_panel.png", 300, 320, panel(kPanel, kPanelRim)),
                                      popTitle(), closeButton()});
}

SheetPlan helpScreen1() {
    // helpPicture counts from 1, like the file names, unlike the zero-based tiers and kinds
    // elsewhere. Pictures 1 and 2 are here; 3 and 4 are on the second help sheet.
    return sheet(
        "helpscreen1",
        {frame("bg_help1.png", 320, 165, helpPicture(1)), frame("bg_help2.png", 320, 175, helpPicture(2)),
         frame("dot_help1.png", 10, 10, helpDot(false)), frame("dot_help2.png", 10, 10, helpDot(true)),
         frame("btn_contact.png", 40, 40, roundIconButton(kTeal, Icon::Mail, false)),
         frame("btn_hclose.png", 40, 40, roundIconButton(kRed, Icon::Close, false))});
}

SheetPlan helpScreen2() {
    // The start button is the menu's own frame, carried again so that this sheet can show it
    // without the menu's sheet.
    return sheet("helpscreen2", {frame("bg_help3.png", 320, 205, helpPicture(3)),
                                 frame("bg_help4.png", 320, 420, helpPicture(4)), startButton()});
}

SheetPlan dailyBonus() {
    // dayTile and cornerTag each draw both of their variants from one flag, at equal sizes, so
    // today's tile and the others, or the two tags, can be exchanged in place.
    return sheet(
        "dailybonus",
        {background(), frame("bg_window.png", 290, 250, panel(kPanel, kPanelRim)),
         frame("bg_title.png", 240, 44, titlePlate(kOrange)), frame("btn_today.png", 62, 74, dayTile(true)),
         frame("btn_other.png", 62, 74, dayTile(false)), frame("tag_days.png", 42, 42, cornerTag(false)),
         frame("tag_over.png", 42, 42, cornerTag(true)), closeButton()});
}

SheetPlan spinSheet() {
    std::vector<FrameArt> f = {
        // Low enough that the wheel's title and close button hide exactly under the shop's when the
        // shop opens over the wheel, and that the title stays clear of a 480-point screen's top.
        frame("spin_panel.png", 300, 388, panel(kPanel, kPanelRim)),
        frame("spin_wheel.png", 250, 250, wheel()),
        frame("spin_wheel_frame.png", 276, 276, wheelFrame()),
        frame("spin_pointer.png", 34, 44, wheelPointer()),
        frame("spin_light.png", 250, 250, wheelSegmentLight()),
        frame("spin_winlight.png", 320, 320, lightRays(0xfff1a0, 20)),
        frame("spin_btn.png", 70, 70, wheelHub(false)),
        frame("spin_btn_run.png", 70, 70, wheelHub(true)),
        frame("spin_shop.png", 44, 44, roundIconButton(kOrange, Icon::Cart, false)),
        closeButton(),
    };
    const char* piles[4] = {"coinSpin.png", "coinSpin1.png", "coinSpin2.png", "coinSpin3.png"};
    for (int i = 0; i < 4; ++i) {
        f.push_back(frame(piles[i], 90, 90, coinPile(i)));
    }
    return {"paker", "spin.plist", "spin.pvr.ccz", std::move(f)};
}

// A coin plate of the wheel (30 points tall, at the frame's foot) under a tab that names what its number
// is: the frame is 18 points taller than the plate, so the layout centres it 9 points above the number.
FrameArt captionedCoinPlate(const std::string& name, const std::string& words, const std::string& language) {
    Painter plate = coinPlate();
    Painter label = caption(words, language, 0xfff1a0);
    return frame(name, 130, 48, [plate, label, words, language](cairo_t* cr, double w, double h) {
        const double tabH = 18, tabW = std::min(w - 24, captionWidth(words, language) * 0.8 + 14);
        paint::roundedRectPath(cr, 30, 2, tabW, tabH + 6, 6);
        paint::fillVertical(cr, paint::hex(0x0b4a63), paint::hex(0x06283a), 2, tabH + 8, 0.95, true);
        paint::strokeColour(cr, paint::hex(0x7fe3f0), 1.2, 0.9);
        cairo_save(cr);
        cairo_translate(cr, 30, 3);
        label(cr, tabW, tabH * 0.8);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, h - 30);
        plate(cr, w, 30);
        cairo_restore(cr);
    });
}

// The wheel's frames that carry words: its title, and the captions of its two coin plates (what the next
// spin costs, and the balance).
SheetPlan spinTitleSheet(const std::string& base, const std::string& language, const std::string& title,
                         const std::string& costCaption, const std::string& coinsCaption) {
    Painter plate = titlePlate(kOrange);
    Painter words = caption(title, language, 0xfff1a0);
    return {"paker",
            base + ".plist",
            base + ".pvr.ccz",
            {frame("spin_title.png", 220, 48,
                   [plate, words](cairo_t* cr, double w, double h) {
                       plate(cr, w, h);
                       cairo_save(cr);
                       cairo_translate(cr, 24, 6);
                       words(cr, w - 48, h * 0.62);
                       cairo_restore(cr);
                   }),
             captionedCoinPlate("spin_costplate.png", costCaption, language),
             captionedCoinPlate("spin_coinsplate.png", coinsCaption, language)}};
}

// Wraps a single frame as a stand-alone image. The name is used as given, so a caller that wants
// "-hd" or an extension must include it.
ImagePlan image(const std::string& folder, const std::string& name, double w, double h, Painter paint) {
    return {folder, frame(name, w, h, std::move(paint))};
}

}  // namespace

Catalog buildCatalog(const CaptionTexts& captions) {
    Catalog catalog;
    catalog.sheets = {gameScreen(),
                      fishSheet(),
                      lightSheet(),
                      waveSheet(),
                      menuScreen(),
                      pauseScreen(),
                      winScreen(),
                      gameOverScreen(),
                      loseScreen(),
                      storeScreen(),
                      levelScoreScreen(),
                      helpScreen1(),
                      helpScreen2(),
                      dailyBonus(),
                      spinSheet(),
                      spinTitleSheet("spinen", "en", "Lucky Wheel", "Spin cost", "Your coins"),
                      spinTitleSheet("spincn", "zh", "幸运转盘", "本次花费", "我的金币"),
                      captionSheet("gameen", captions, {"en", "jp"}),
                      captionSheet("gamecn", captions, {"zh"})};
    for (int colour = 0; colour < kColourCount; ++colour) {
        catalog.sheets.push_back(colourSheet(colour));
        catalog.images.push_back(
            image("animation", std::string(colourName(colour)) + "_ani-hd.png", 192, 48, popStrip(colour)));
    }
    // Character maps: the cell size of each is what the game creates its labels with.
    struct Digits {
        const char* name;
        double cellW, cellH;
        unsigned top, bottom, outline;
        double face;  // digit height in the cell
    };
    // The large pop total ("number3") rises over the hint line and, for a pop high on the board, up to
    // the score plate: its digits fill about three quarters of their tall cells, so that they
    // cover as little of the read-outs as they can.
    const Digits digits[6] = {{"number1", 15, 18, 0xffffff, 0xb8f4ff, 0x06283a, 0.95},
                              {"number2", 15, 18, 0xfff7c2, 0xffb030, 0x4a2a00, 0.95},
                              {"number3", 50, 55, 0xffffff, 0x7fe9ff, 0x0a4a66, 0.78},
                              {"number4", 15, 18, 0xffffff, 0xfff0a0, 0x1a2a3a, 0.95},
                              {"number5", 24, 28, 0xd8fbff, 0x37c6e0, 0x06283a, 0.95},
                              {"number6", 10, 13, 0xfff7c2, 0xffa020, 0x4a2a00, 0.95}};
    for (const Digits& d : digits) {
        catalog.images.push_back(image("fonts", std::string(d.name) + "-hd.png", d.cellW * 12, d.cellH,
                                       digitStrip(d.top, d.bottom, d.outline, d.face)));
    }
    catalog.images.push_back(image("animation", "coin_animation-hd.png", 288, 24, coinStrip()));
    catalog.images.push_back(image("particle", "blue_particle-hd.png", 16, 16, particleDot(0xa8ecff)));
    catalog.images.push_back(image("particle", "paopao_particle-hd.png", 16, 16, particleBubble()));
    catalog.images.push_back(image("particle", "star_win_pr-hd.png", 16, 16, particleStar()));
    catalog.images.push_back(image("particle", "fire_particle-hd.png", 16, 16, particleFlame()));
    catalog.images.push_back(image("screen", "iphone5-en.png", 320, 568, splash("en")));
    catalog.images.push_back(image("screen", "iphone5-cn.png", 320, 568, splash("cn")));
    catalog.images.push_back(image("screen", "ipad-en.png", 384, 512, splash("en")));
    catalog.images.push_back(image("screen", "ipad-cn.png", 384, 512, splash("cn")));
    catalog.images.push_back(image("screen", "bg_help.png", 320, 568, seaBackground(false, "")));
    for (ImagePlan& plan : sampleAppImages()) {
        catalog.images.push_back(std::move(plan));
    }
    return catalog;
}

}  // namespace assetgen
