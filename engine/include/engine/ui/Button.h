#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class LabelTTF;
class Sprite;

// A widget with a normal, a pressed and a disabled picture and an optional title drawn over them.
// Touch-enabled from the start. Without a pressed picture a pressed button shows its normal one
// darkened; without a disabled one a disabled button shows its normal one greyed. The content size
// is the normal picture's.
class Button : public Widget {
public:
    // A new autoreleased button without pictures; null when init fails.
    static Button* create();
    bool init() override;

    // Sets the three pictures from `source`; an empty name leaves that state without its own picture.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      ImageSource source = ImageSource::File);
    void loadTextureNormal(const std::string& name, ImageSource source = ImageSource::File);
    void loadTexturePressed(const std::string& name, ImageSource source = ImageSource::File);
    void loadTextureDisabled(const std::string& name, ImageSource source = ImageSource::File);

    // The title, drawn centred with a system font (empty: no title).
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    // Font size in points (default 14).
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    // Font file name for the title (empty: the engine's default font).
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }

    // The sprite shown in the current state; null when the button has no picture at all.
    Sprite* getShownPicture() const;
    // The label that draws the title; null while the title is empty.
    LabelTTF* getTitleLabel() const { return title_; }

protected:
    Button();
    ~Button() override;
    void onStateChanged() override;

private:
    void setPicture(RefPtr<Sprite>& slot, const std::string& name, ImageSource source);
    void rebuildTitle();

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> pressed_;
    RefPtr<Sprite> disabled_;
    RefPtr<LabelTTF> title_;
    std::string titleText_;
    std::string titleFontName_;
    float titleFontSize_ = 14;
    Color3B titleColor_;
};

}  // namespace engine
