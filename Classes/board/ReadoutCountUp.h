#pragma once

class VariableBank;

// How the score and coin read-outs of the head-up display roll: points and coins waiting in the bank's
// will-add counters move into the score and the balance one step a frame, in big steps while much is
// waiting and slower at the end, so that the numbers visibly roll.
class ReadoutCountUp {
public:
    // One frame of the score count-up; true when points were waiting (the read-out is rewritten).
    static bool stepScore(VariableBank* bank);
    // One frame of the coin count-up; true when coins moved (the read-out is rewritten).
    static bool stepCoins(VariableBank* bank);
};
