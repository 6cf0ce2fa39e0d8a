#pragma once

#include <string>

#include "BoardScenarioFixture.h"

// A game screen in play with every cell at rest, for the tools and the dialogs over the board. Buttons are
// pressed where they are drawn, found by the frame they show.
class ToolScenario : public BoardScenario {
protected:
    void SetUp() override;

    // A board without groups but for a spare pair in the top row's right corner, which keeps the level from
    // ending while a test plays the left of the board.
    static std::vector<std::string> boardWithSparePair();
    // paint(), also as the level's starting record, so that undo goes back to these colours.
    void paintAsDealt(const std::vector<std::string>& rowsTopFirst);
    // Taps the first visible node showing `frame`; fails the test when there is none.
    void press(const std::string& frame);
    // Taps the last visible node showing `frame` (the colour choices draw above the cells of their colour).
    void pressLast(const std::string& frame);
    // Presses a tool button and accepts its confirmation; the confirmation must show `price`.
    void buyTool(const std::string& toolFrame, int price);
    // Lets the pops, falls and count-ups of the last move finish.
    void finishMove();
    // Paints boardWithSparePair() with a pair in the bottom left and pops it, so that undo has a move to
    // take back and the board is at rest.
    void playAMoveToUndo();
    // The scene's dialog with `tag`, as `Dialog`, or nothing.
    template <typename Dialog>
    Dialog* dialog(int tag) const {
        return dynamic_cast<Dialog*>(harness->sceneChild(tag));
    }
    // Whether the screen shows a charge label reading `text` ("/70").
    bool showsCharge(const std::string& text) const;
};
