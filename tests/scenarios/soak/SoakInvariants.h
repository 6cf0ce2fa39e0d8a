#pragma once

#include <string>
#include <vector>

class GameHarness;

// What must hold after every step of the monkey, whatever it did: at most one dialog of each kind, every
// dialog in the scene owned by the screen's dialog stack, only the top dialog taking touches, no live
// board under a dialog, coins at zero or more and accounted for by what the bank booked since the run
// began, and every resting cell drawn at its row and column. Each check returns the faults it found.
class SoakInvariants {
public:
    // Takes the coin balance as the run's start.
    SoakInvariants();
    // The faults of the game's state now, one line each; empty when everything holds.
    std::vector<std::string> faults(const GameHarness& harness) const;

private:
    long long coinsAtStart_;
    long long paidAtStart_;
    long long chargedAtStart_;
};
