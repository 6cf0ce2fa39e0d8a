#pragma once

#include "board/CellType.h"
#include "board/GameTool.h"
#include "engine/base/Geometry.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine
class CellSprite;
class GamePlayLayer;
class TargetBadge;

// The three tools bought with coins during play: the bomb destroys one tapped cell of any colour, the colour
// change repaints one tapped cell in a chosen colour, undo takes back the last move. A tool button checks the
// price (ToolPrices) against the balance and opens the confirmation dialog or the not-enough-coins dialog;
// accepting arms the bomb, opens the colour choice or undoes at once. The bomb and the colour change are
// charged at the tap on the board that uses them, undo when it acts. The armed state lives in VariableBank
// (isBomb, isChangeColor, colorTag); this class keeps links to the tool buttons, the colour choices and the
// effect sprites, all children of the game screen. Main thread only.
class BoardTools {
public:
    // Links the tool buttons and adds to `screen` the five hidden colour choices under the colour tool (in a
    // menu of their own, z 7) and the hidden sprites of the colour effect (z 4).
    void build(GamePlayLayer* screen, TargetBadge* badge, engine::MenuItemSprite* bombButton,
               engine::MenuItemSprite* colourButton);
    // The colour choices take taps only while the board does (not under a dialog).
    void setEnabled(bool enabled);

    // The tool buttons. `sender` is the pressed button; none (a retry after the not-enough-coins dialog)
    // plays no click.
    void bombButtonPressed(engine::Ref* sender);
    void colourButtonPressed(engine::Ref* sender);
    void undoButtonPressed(engine::Ref* sender);
    // The use accepted in the confirmation dialog.
    // `tool` used now, its price confirmed (the confirmation's "use").
    void use(GameTool tool);
    // `tool` asked for as its button would, without the click.
    void press(GameTool tool);
    // A tool armed before the level ended is not carried into the next board.
    void disarm();
    void armBomb();
    void openColourChoice();
    void undoLastMove();
    // A colour choice: picks `colour`, or clears the choice when it was already picked.
    void chooseColour(CellType colour);

    // A board tap while playing: the bomb's when it is armed, else the colour change's when a colour is
    // picked. Returns false when neither tool wants the tap (it then pops groups as usual).
    bool takeTap();

    void bombOff();
    void colourChangeOff();
    // The choices show their plain frames again.
    void unmarkChoices();
    void hideChoices();

    // Effects: the flame flies to `cell`, which then bursts; the sparkle over a repainted cell; the "/N"
    // that shows a charge under the tools.
    void flyFlameTo(CellSprite* cell);
    void flameLanded(engine::Node* cell);
    void sparkleAt(const engine::Point& point);
    void sparkleOver(engine::Node* node);
    void showCharge(int amount);
    void chargeShown(engine::Node* label);
    // Until a tool is first used, a trail of light runs round the tool `plate`.
    void showToolHint(engine::Node* plate);
    // The first press of any tool button ends the tool hint for good.
    void removeToolHint();
    // Pays the praise coins in flight and counting up into the balance at once.
    void landCoinsInFlight();

private:
    // Opens the confirmation of `tool` when the balance covers `price`, else the not-enough-coins dialog,
    // with the board stopped.
    void offer(int price, GameTool tool);
    // Opens the not-enough-coins dialog for `tool` of `price`.
    void askForCoins(int price, GameTool tool);
    void bombTap();
    void colourTap();
    engine::MenuItemSprite* choiceFor(CellType colour) const;
    // Praise coins still flying to the read-out, or counting up in it, go into the balance at once, so
    // that an undo weighs what it takes back against what the player will really have.

    GamePlayLayer* screen_ = nullptr;
    TargetBadge* badge_ = nullptr;
    engine::MenuItemSprite* bombButton_ = nullptr;
    engine::MenuItemSprite* colourButton_ = nullptr;
    // Indexed by CellType.
    engine::MenuItemSprite* choices_[kCellColourCount] = {};
    engine::Menu* choiceMenu_ = nullptr;
    engine::Sprite* sparkle_ = nullptr;
    engine::Sprite* starLightA_ = nullptr;
    engine::Sprite* starLightB_ = nullptr;
};
