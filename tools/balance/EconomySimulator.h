#pragma once

#include <string>
#include <vector>

#include "BalanceLab.h"
#include "EconomyPolicy.h"
#include "LabResults.h"
#include "TargetCurve.h"

namespace balance {

// One bot's games under one coin policy: game i plays board i of every level from level 1, as in the
// chained simulation, but with coins. It earns each pop's praise coins, the daily bonus of every day
// (a player who comes back every day, playing so many levels a day) and the wheel's prizes, drawn by the
// game's own weights and prices; it spends on what the policy buys. A replay is the same board played
// again with the bot's ties broken at random (a deterministic bot would only repeat itself), and takes
// the level's coins back as the game does; a skip keeps the score short of the target. Tools (ToolPlayer)
// come first, while the level is still being played; their prices rise through the whole game.
struct EconomyLine {
    std::string bot;
    std::string policy;
    int games = 0;
    // Games alive after each level of the run (level 1 first), and their mean balance then.
    std::vector<int> alive;
    std::vector<double> balance;
    std::vector<double> balanceError;
    // Means a game over its whole length, with the standard error of each.
    struct Mean {
        double value = 0;
        double error = 0;
    };
    Mean levels, praise, dailyBonus, wheel, replayCoins, skipCoins, spinCoins, toolCoins, replays, skips,
        bombs, colourChanges, undos, finalBalance;
};

class EconomySimulator {
public:
    // `missedDays`: the share of days on which the player does not come back (0-1); the daily bonus's run
    // of days then starts again at day 1.
    EconomySimulator(const BalanceLab& lab, const LabResults& results, const TargetCurve& targets,
                     int levelsPerDay, double missedDays = 0);

    // Every bot under every policy, games shared out over `threads` threads.
    std::vector<EconomyLine> run(const std::vector<EconomyPolicy>& policies, int threads) const;

    // The wheel's mean prize on the day's `spinNumber`-th spin (1 ...), by the game's weights.
    static double spinValue(int spinNumber);
    // Whether a player who counts coins pays for the next spin after `spinsToday` spins.
    static bool spinIsWorthIt(int spinsToday);

private:
    // What one game did, level by level.
    struct Game {
        std::vector<long long> balanceAfter;  // one a level survived
        long long praise = 0, dailyBonus = 0, wheel = 0, replayCoins = 0, skipCoins = 0, spinCoins = 0,
                  toolCoins = 0;
        int replays = 0, skips = 0, bombs = 0, colourChanges = 0, undos = 0;
        long long finalBalance = 0;
    };

    Game play(int bot, const EconomyPolicy& policy, int game) const;

    const BalanceLab& lab_;
    const LabResults& results_;
    const TargetCurve& targets_;
    int levelsPerDay_;
    double missedDays_;
};

}  // namespace balance
