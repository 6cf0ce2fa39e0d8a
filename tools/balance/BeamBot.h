#pragma once

#include "Bot.h"
#include "ThumbBot.h"

namespace balance {

// A beam search: from every board of the beam it tries each group, plays each new board out with the
// rule of thumb, and keeps the `width` boards whose moves so far plus playout score best. Boards reached
// by different orders of the same pops count once. It plays the best whole line any playout found.
// Boards of one value are ranked by their hash, or at random when it plays with random ties.
class BeamBot : public Bot {
public:
    explicit BeamBot(int width) : width_(width) {}

    std::string name() const override { return "beam"; }
    std::string title() const override;
    std::string description() const override;
    int width() const { return width_; }
    PlayedLine play(const BoardGrid& start, RandomSource* ties = nullptr) const override;
    // The rule of thumb's playout, as the search rates its boards; its own line does at least as well.
    int evaluate(const BoardGrid& board) const override;

private:
    int width_;
    ThumbBot playout_;
};

}  // namespace balance
