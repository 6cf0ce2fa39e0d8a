#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {
class LabelBMFont;
class Node;
}  // namespace engine

// The end of a level on the game screen: once no group is left the cells still standing pop one by one,
// each taking its share off the bonus shown under the board; then the bonus flies into the score (or an
// empty one stays a moment), and the level is won or lost. It shows the bonus and remaining-cells texts and
// tells the screen when the level's dialog is due.
class LevelEndFlow {
public:
    // The bonus's flying score on the board layer.
    static constexpr int kBonusScoreTag = 101;

    // Where the counting stands after a frame.
    enum class Outcome {
        Counting,
        Won,
        Lost,
    };

    // The two texts on `screen`, the bonus's flying score on `board`.
    void build(engine::Node* screen, engine::Node* board);
    // Texts hidden and the bonus not yet shown: a level about to start. A replay also undoes the bonus
    // text's squeeze (`unsqueeze`).
    void hide(bool unsqueeze = false);
    // The texts as they stood when `remaining` cells were left (a continued game that was counting).
    void showCounting(int remaining);
    // Counting starts with `remaining` cells left: they pop one by one. `dialogSteps` are what the
    // level's dialog has done ahead, one in each frame of counting.
    void begin(int remaining, std::vector<std::function<void()>> dialogSteps = {});
    // The bonus text's bump when a cell takes its share.
    void bump();
    // One frame of counting with `visibleCells` cells still shown; the level's dialog is due only once
    // `screenReady`.
    Outcome settle(float dt, int visibleCells, bool screenReady);
    // The bonus's score label grows in, waits, then flies (the bonus text's squeeze calls it).
    void growBonusScore();

    engine::LabelBMFont* bonusLabel() const { return bonusLabel_; }
    engine::LabelBMFont* remainLabel() const { return remainLabel_; }

private:
    engine::Node* board_ = nullptr;
    engine::LabelBMFont* bonusLabel_ = nullptr;
    engine::LabelBMFont* remainLabel_ = nullptr;
    bool bonusShown_ = false;
    std::vector<std::function<void()>> dialogSteps_;
    std::size_t nextDialogStep_ = 0;
    bool stepsWait_ = false;
};
