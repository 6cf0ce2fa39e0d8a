// The balance lab's bots, one board at a time on one core: a width-100 beam search must stay well
// under half a second a board for full runs of 300 boards a level to finish in minutes. And a whole run
// of the cheap bots over every level to 250 at 1000 boards a level, with its coin economy, on two
// threads: well under ten minutes.
#include <benchmark/benchmark.h>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "EconomySimulator.h"
#include "GreedyBot.h"
#include "LabOptions.h"
#include "ThumbBot.h"

namespace {

constexpr int kBoardsPerLevel = 16;

template <typename MakeBot>
void playBoards(benchmark::State& state, MakeBot makeBot) {
    const int level = static_cast<int>(state.range(0));
    const auto bot = makeBot();
    int index = 0;
    long long score = 0;
    for (auto _ : state) {
        score += bot.play(balance::BalanceLab::boardFor(1, level, index++ % kBoardsPerLevel)).score();
    }
    benchmark::DoNotOptimize(score);
    state.counters["mean score"] = static_cast<double>(score) / static_cast<double>(state.iterations());
}

void BM_BeamWidth100(benchmark::State& state) {
    playBoards(state, [] { return balance::BeamBot(100); });
}
BENCHMARK(BM_BeamWidth100)->Arg(1)->Arg(10)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Greedy(benchmark::State& state) {
    playBoards(state, [] { return balance::GreedyBot(); });
}
BENCHMARK(BM_Greedy)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_RuleOfThumb(benchmark::State& state) {
    playBoards(state, [] { return balance::ThumbBot(); });
}
BENCHMARK(BM_RuleOfThumb)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_CheapBotsEveryLevelOnTwoThreads(benchmark::State& state) {
    constexpr int kLastLevel = 250;
    constexpr int kBoards = 1000;
    constexpr int kThreads = 2;
    // The lab's own policies, tools among them.
    const std::vector<balance::EconomyPolicy> policies = balance::LabOptions().policies;
    double boards = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<balance::Bot>> bots;
        bots.push_back(std::make_unique<balance::GreedyBot>());
        bots.push_back(std::make_unique<balance::ThumbBot>());
        const balance::BalanceLab lab(std::move(bots), {kBoards, kBoards}, 1, kLastLevel, 1);
        const balance::LabResults results = lab.run(kThreads);
        const balance::TargetCurve game;
        const auto economy = balance::EconomySimulator(lab, results, game, 5).run(policies, kThreads);
        benchmark::DoNotOptimize(economy.data());
        boards += 2.0 * kLastLevel * kBoards;
    }
    state.counters["boards"] = boards / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CheapBotsEveryLevelOnTwoThreads)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
