/*
 * Assembles the shared look of the level-end dialogs out of nodes it adds to the dialog it is
 * given. The constructor places the plate first and hangs the title on it; the edge methods then
 * let the dialog lay out its rows and buttons relative to both. The object holds plain pointers
 * only, so it can be a local that goes away while its nodes stay, but it must not be used after
 * those nodes are gone.
 */
#include "screens/DialogPanel.h"

#include <string>

#include "board/FrameSprite.h"
#include "board/VariableCell.h"
#include "engine/data/String.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "state/LocalizedString.h"

DialogPanel::DialogPanel(engine::Node* dialog, const Look& look, int panelTag, int titleTag)
    : dialog_(dialog) {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    plate_ = FrameSprite::create(look.panelFrame);
    plate_->setPosition(visible.width / 2, visible.height / 2 + 20);
    dialog_->addChild(plate_, 0, panelTag);
    title_ = FrameSprite::create(look.titleFrame);
    // Centred on the panel's top edge, 2 points higher, like the title of every other dialog: a dialog
    // opened over this one (the not-enough-coins dialog over the lose dialog) then hides its title.
    title_->setPosition(visible.width / 2, plateTop() + 2);
    dialog_->addChild(title_, 1, titleTag);
    engine::LabelBMFont* caption = engine::LabelBMFont::create(LocalizedString(look.titleKey, ""),
                                                               localized::fontFile(look.titleFontKey));
    // A child of the title plate, so this is the plate's own centre, not a point in the dialog.
    caption->setPosition(title_->getContentSize().width / 2, title_->getContentSize().height / 2);
    title_->addChild(caption);
}

// Holds for a centred anchor and full scale: the content size does not change when the plate is
// scaled.
float DialogPanel::plateTop() const {
    return plate_->getPositionY() + plate_->getContentSize().height / 2;
}

float DialogPanel::plateBottom() const {
    return plate_->getPositionY() - plate_->getContentSize().height / 2;
}

float DialogPanel::titleBottom() const {
    return title_->getPositionY() - title_->getContentSize().height / 2;
}

void DialogPanel::addScoreRow(const engine::Point& centre, const char* captionKey, int value,
                              float captionScale) const {
    engine::Sprite* row = FrameSprite::create("bg_score_list.png");
    row->setPosition(centre);
    dialog_->addChild(row, 1);
    engine::Size size = row->getContentSize();
    engine::LabelBMFont* caption =
        engine::LabelBMFont::create(LocalizedString(captionKey, ""), localized::fontFile("FontNameContent"));
    // Anchored at the left edge, so a longer or larger caption grows to the right from 10 points
    // in. The number below is anchored at its right edge and grows to the left.
    caption->setAnchorPoint(engine::Point(0, 0.5f));
    caption->setScale(captionScale);
    caption->setPosition(10, size.height / 2);
    row->addChild(caption);
    engine::LabelAtlas* number =
        engine::LabelAtlas::create(engine::String::createWithFormat("%d", value)->getString(),
                                   VariableCell::sharedBank()->getPngFile("number4"), 15, 18, '.');
    // Without its digits the row still appears, with the caption alone.
    if (number) {
        number->setAnchorPoint(engine::Point(1, 0.5f));
        number->setPosition(size.width - 10, size.height / 2);
        row->addChild(number);
    }
}

// Static, and given the dialog, so a dialog can add a burst long after its panel object has gone.
void DialogPanel::addStarBurst(engine::Node* dialog, const engine::Point& point) {
    engine::ParticleSystem* burst = engine::ParticleSystem::create("winstar.plist");
    if (!burst) {
        return;
    }
    burst->setTexture(
        engine::TextureCache::getInstance()->addImage(VariableCell::sharedBank()->getPngFile("star_win_pr")));
    // Stars already emitted stay where they are if the dialog moves.
    burst->setPositionType(engine::ParticleSystem::PositionType::Free);
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(point);
    dialog->addChild(burst, 2);
}
