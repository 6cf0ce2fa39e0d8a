#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

// A widget showing one picture at its natural size; its content size is the picture's.
class ImageView : public Widget {
public:
    // A new autoreleased image view showing nothing; null when init fails.
    static ImageView* create();
    bool init() override;

    // Shows `name` from `source`. A picture that cannot be found shows nothing (one log line from
    // the cache) and leaves the size at zero.
    void loadTexture(const std::string& name, ImageSource source = ImageSource::File);
    // The sprite that shows the picture (never null).
    Sprite* getPicture() const { return picture_; }

protected:
    ImageView();
    ~ImageView() override;

private:
    RefPtr<Sprite> picture_;
};

}  // namespace engine
