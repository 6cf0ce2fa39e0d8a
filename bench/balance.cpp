// The balance lab's bots, one board at a time on one core: a width-100 beam search must stay well
// under half a second a board for full runs of 300 boards a level to finish in minutes.
#include <benchmark/benchmark.h>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "GreedyBot.h"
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

}  // namespace

BENCHMARK_MAIN();
