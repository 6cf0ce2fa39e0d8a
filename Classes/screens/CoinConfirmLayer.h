#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"

// The tool a confirmation is for.
enum CoinConfrimFromType {
    ConfirmUndo = 0,
    ConfirmBomb = 1,
    ConfirmChangeColor = 2,
};

// The small dialog a tool opens when the balance covers its price: what the next use costs, and buttons to
// use the tool, read the help on the tools, or cancel. Accepting hands the tool back to the game screen,
// which charges and arms or applies it. Added to the running scene at z 3 with tag 20 over the stopped
// board.
class CoinConfirmLayer : public engine::LayerColor {
public:
    // A new confirmation for `type`; nothing when it cannot be built.
    static CoinConfirmLayer* create(CoinConfrimFromType type);
    bool init() override;

    // The layout's buttons; each acts when the tap ends. With no sender (the back key) there is no click.
    void menuUseCallback(engine::Ref* sender, engine::TouchEventType event);
    void menuCloseCallback(engine::Ref* sender, engine::TouchEventType event);
    void menuHelpCallback(engine::Ref* sender, engine::TouchEventType event);

    CoinConfrimFromType getFromType() const { return fromType; }
    // The price shown: the next use of the tool.
    int price() const;
    // The tool's button picture and the key of its name.
    const char* toolFrame() const;
    const char* toolNameKey() const;

protected:
    CoinConfirmLayer() = default;

private:
    void close();

    CoinConfrimFromType fromType = ConfirmUndo;
};
