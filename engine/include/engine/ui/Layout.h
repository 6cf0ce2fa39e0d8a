#pragma once

#include <cstdint>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

// A panel: a widget of a given size that holds other widgets, optionally filled with a colour and
// showing a background picture at its centre, and optionally clipping what it holds to its
// rectangle. Anchor (0, 0) by default.
class Layout : public Widget {
public:
    // A new autoreleased empty panel; null when init fails.
    static Layout* create();
    bool init() override;

    // Fills the panel with `color` at `opacity` (0-255, times the panel's displayed opacity).
    void setBackgroundColor(const Color3B& color, std::uint8_t opacity = 255);
    // Removes the colour fill.
    void removeBackgroundColor();
    bool hasBackgroundColor() const { return hasBackgroundColor_; }
    // Shows `name` from `source`, unscaled, centred in the panel; an empty name removes it.
    void setBackgroundImage(const std::string& name, ImageSource source = ImageSource::File);
    // The background picture's sprite; null when there is none.
    Sprite* getBackgroundImage() const { return backgroundImage_; }

    // When enabled, children draw (and take touches) only inside the panel's rectangle.
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }

    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    Layout();
    ~Layout() override;

private:
    void centreBackgroundImage();

    bool hasBackgroundColor_ = false;
    Color3B backgroundColor_;
    std::uint8_t backgroundOpacity_ = 255;
    RefPtr<Sprite> backgroundImage_;
    bool clippingEnabled_ = false;
};

}  // namespace engine
