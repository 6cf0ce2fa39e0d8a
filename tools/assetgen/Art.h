#pragma once

#include <cairo.h>

#include <functional>
#include <string>

// The painters of every picture the game shows. A painter draws one frame into a w × h point box
// (origin top-left, y down); the generator decides where the frame is stored.
namespace assetgen::art {

using Painter = std::function<void(cairo_t* cr, double w, double h)>;

// The five cell colours in the game's order: yellow, red, green, blue, pink.
constexpr int kColourCount = 5;
const char* colourName(int colour);

// Cells and their effects.
Painter gem(int colour, bool selected);
Painter colourStar(int colour);
// Four burst frames side by side, each h × h.
Painter popStrip(int colour);
// Twelve frames of a turning coin side by side, each h × h.
Painter coinStrip();

// Icons drawn on buttons.
enum class Icon {
    None,
    Pause,
    Close,
    Sound,
    SoundOff,
    Music,
    MusicOff,
    Help,
    Star,
    Gear,
    Mail,
    Home,
    Play,
    Restart,
    Next,
    OneTap,
    TwoTaps,
    Heart,
    Trophy,
    Resume,
    Cart
};
void icon(cairo_t* cr, Icon which, double cx, double cy, double size);

// Buttons, panels and plates.
Painter roundIconButton(unsigned colour, Icon which, bool pressed);
Painter pillButton(unsigned colour, bool pressed, Icon leading = Icon::None);
Painter bigBubbleButton(unsigned colour, Icon which);
Painter panel(unsigned fill, unsigned rim);
Painter titlePlate(unsigned fill);
Painter numberPlate();
Painter coinPlate();
Painter toolTray();
Painter bomb(bool armed);
Painter paintBrush(bool armed);
Painter undoArrow(bool armed);
Painter coinIcon();
Painter bubbleFrame(double alpha);
Painter bubblePop(int step, int steps);
Painter goldStar(bool lit);
Painter smallStar(bool lit);
// A dark strip under a row of text; round-ended unless a smaller corner radius is given (a text that
// starts close to the strip's left end needs a squarer end to stay on it).
Painter stripRow(unsigned fill, double cornerRadius = -1);
Painter dayTile(bool today);
Painter cornerTag(bool collected);
Painter recordStamp();
Painter clearBadge();
// The warm glow behind the target badge and the praise; parked behind the target plate it shows as
// a soft halo round the plate, not as an object of its own.
Painter badgeGlow();
Painter lightRays(unsigned colour, int count);
Painter sparkle();
Painter praiseRibbon(int tier);
Painter coinPile(int size);
Painter helpDot(bool current);
Painter stageTile();

// Scenery.
Painter seaBackground(bool withLogo, const std::string& language);
Painter waveFrame(int index, int count);
Painter lightBeamFrame(int index, int count);
Painter fish(int kind, int frame);
Painter helpPicture(int page);
// A caption drawn in the language's typeface (the caption frames the language files name).
Painter caption(const std::string& text, const std::string& language, unsigned colour);
Painter splash(const std::string& language);
// The program's icon for a desktop's menu: four jewels of the board under a bubble on reef water.
Painter appIcon();

// The lucky wheel, drawn to its twelve 30° segments clockwise from the pointer at the top.
Painter wheel();
Painter wheelPointer();
Painter wheelSegmentLight();
Painter wheelHub(bool running);
Painter wheelFrame();
// The small wheel of the menu's corner button.
Painter cornerWheel();

// A character map: one row of cells for ".", "/" (drawn as the minus sign the game uses it for)
// and "0" … "9", filled top to bottom from `top` to `bottom` with an `outline` edge; the digits are
// `face` of the cell's height.
Painter digitStrip(unsigned top, unsigned bottom, unsigned outline, double face = 0.95);

// Particle images.
Painter particleDot(unsigned colour);
Painter particleBubble();
Painter particleFlame();
Painter particleStar();

}  // namespace assetgen::art
