// Per-frame cost of the scheduler and the actions for a busy scene: 1 000 nodes, each running a
// sequence of four actions, stepped at 1/60 s.
#include <benchmark/benchmark.h>

#include "Calibration.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void BM_SchedulerAndActions(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    const int nodeCount = static_cast<int>(state.range(0));
    {
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(kFrame, false);
        for (int i = 0; i < nodeCount; ++i) {
            engine::Node* node = engine::Node::create();
            scene->addChild(node, i % 7);
            // Repeated so that every frame of the run steps four-part sequences, never idle nodes.
            node->runAction(engine::RepeatForever::create(engine::Sequence::create({
                engine::MoveBy::create(0.5f, engine::Point(10, 5)),
                engine::ScaleTo::create(0.25f, 1.5f),
                engine::RotateBy::create(0.25f, 90),
                engine::FadeTo::create(0.5f, 100),
            })));
            // Half the nodes also have a per-frame update, as cells do.
            if (i % 2 == 0) {
                node->scheduleUpdate();
            }
        }
        engine::AutoreleasePool::shared().drain();
        for (auto _ : state) {
            director->getScheduler()->update(kFrame);
            director->getActionManager()->update(kFrame);
        }
        state.counters["nodes"] = nodeCount;
    }
    director->reset();
}

}  // namespace

BENCHMARK(BM_SchedulerAndActions)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

BENCHMARK_MAIN();
