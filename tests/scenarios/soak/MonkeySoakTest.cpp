// A seeded monkey: the game launched as the host launches it, then random taps (on whatever can be
// touched on the screen, and anywhere), drags, back and menu keys, trips to the background and waits,
// through whichever screens and dialogs it reaches. It finds its targets in the running scene, so a
// new screen or dialog is played as soon as it exists. Nothing may crash (under the sanitizer build
// nothing may be reported either), the game's state holds its invariants after every step (SoakInvariants),
// and once the game is torn down every engine object is gone.
//
// REEF_SOAK_RUNS and REEF_SOAK_STEPS make the soak longer (defaults 6 and 500; scripts/soak runs the long
// one, split by seed range across processes); REEF_SOAK_SEED picks the first seed (default 1),
// so a failing run can be repeated alone (with REEF_SOAK_RUNS=2: the first run sets the baseline).
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Common/DialogStack.h"
#include "GameApp.h"
#include "SoakInvariants.h"
#include "engine/base/Ref.h"
#include "engine/data/UserDefault.h"
#include "engine/files/FileUtils.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "screens/MainMenu.h"
#include "support/GameHarness.h"

namespace {

int setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The centre, in design points, of the box a node covers on screen.
engine::Point worldCentre(const engine::Node& node) {
    const engine::AffineTransform toWorld = node.nodeToWorldTransform();
    const engine::Size size = node.getContentSize();
    return toWorld.apply(engine::Point(size.width / 2, size.height / 2));
}

bool takesTouches(const engine::Node& node) {
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(&node)) {
        return item->isEnabled();
    }
    if (const auto* widget = dynamic_cast<const engine::Widget*>(&node)) {
        return widget->isTouchEnabled() && widget->isEnabled();
    }
    return false;
}

// Every visible menu item and touchable widget of the running scene.
void collectTargets(const engine::Node& node, std::vector<engine::Point>& targets) {
    if (!node.isVisible()) {
        return;
    }
    if (takesTouches(node)) {
        targets.push_back(worldCentre(node));
    }
    for (const auto& child : node.getChildren()) {
        collectTargets(*child, targets);
    }
}

std::string className(const engine::Node& node) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(node).name());
}

class MonkeySoak : public ::testing::Test {
protected:
    // Plays one seeded run of `steps` random actions; records which layers it saw on the way.
    void playOneRun(unsigned seed, int steps) {
        GameHarness::Options options;
        options.seed = static_cast<long>(seed);
        auto harness = std::make_unique<GameHarness>(options);
        GameApp* app = new GameApp(static_cast<long>(seed));
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        const SoakInvariants invariants;
        std::mt19937 random(seed);
        const auto chance = [&random](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        const auto anywhere = [&random] {
            return engine::Point(std::uniform_real_distribution<float>(0, 320)(random),
                                 std::uniform_real_distribution<float>(0, 480)(random));
        };
        // Targets tapped so far, by the layers on screen and the place.
        std::set<std::string> tried;
        std::string screen;
        const auto placeKey = [&screen](const engine::Point& point) {
            return screen + "@" + std::to_string(static_cast<int>(point.x)) + "," +
                   std::to_string(static_cast<int>(point.y));
        };
        for (int step = 0; step < steps; ++step) {
            screen.clear();
            if (engine::Scene* scene = harness->runningScene()) {
                for (const auto& child : scene->getChildren()) {
                    ++layersSeen[className(*child)];
                    screen += className(*child) + "/";
                }
            }
            std::vector<engine::Point> targets;
            if (engine::Scene* scene = harness->runningScene()) {
                collectTargets(*scene, targets);
            }
            const int roll = std::uniform_int_distribution<int>(0, 99)(random);
            if (roll < 45 && !targets.empty()) {
                // Mostly a target not tapped before on this screen, so the monkey goes everywhere.
                std::vector<engine::Point> untried;
                for (const engine::Point& target : targets) {
                    if (!tried.count(placeKey(target))) {
                        untried.push_back(target);
                    }
                }
                const std::vector<engine::Point>& pool = !untried.empty() && chance(70) ? untried : targets;
                const engine::Point target =
                    pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
                tried.insert(placeKey(target));
                harness->tap(target);
            } else if (roll < 65) {
                // Twice on the same place now and then: a group pops in double-tap mode.
                const engine::Point place = anywhere();
                harness->tap(place);
                if (chance(40)) {
                    harness->tap(place);
                }
            } else if (roll < 73) {
                harness->drag(anywhere(), anywhere(), std::uniform_int_distribution<int>(1, 20)(random));
            } else if (roll < 80) {
                // Not the back key that ends the game on the bare menu: the run would stop there.
                const bool wouldQuit = harness->sceneChild(MainMenu::kLayerTag) && DialogStack::running() &&
                                       DialogStack::running()->empty();
                if (wouldQuit) {
                    harness->tap(anywhere());
                } else {
                    harness->pressBack();
                }
            } else if (roll < 83) {
                harness->pressMenu();
            } else if (roll < 87) {
                harness->background();
                harness->runFrames(chance(50) ? 1 : 30);
                harness->foreground();
            } else {
                harness->runFrames(std::uniform_int_distribution<int>(1, 90)(random));
            }
            const std::vector<std::string> faults = invariants.faults(*harness);
            if (!faults.empty()) {
                std::string all;
                for (const std::string& fault : faults) {
                    all += "\n  " + fault;
                }
                ADD_FAILURE() << "after step " << step << " on " << screen << ":" << all;
                break;
            }
        }
        harness->runSeconds(1.0f);
        harness.reset();
        app->release();
    }

    std::map<std::string, int> layersSeen;
};

TEST_F(MonkeySoak, RandomPlayThroughEveryScreenCrashesNothingAndLeavesNoObjectBehind) {
    const int runs = setting("REEF_SOAK_RUNS", 6);
    const int steps = setting("REEF_SOAK_STEPS", 500);
    const unsigned firstSeed = static_cast<unsigned>(setting("REEF_SOAK_SEED", 1));
    // What lives for the whole process is made by the first run (the cell registry's array, the
    // persistent store): the count after it is the baseline every later run must come back to. The
    // store holds the flags of the directory it read last; it is pointed at an empty one before each
    // count, so that only objects a run left behind can move the count.
    const std::string emptyDirectory = ::testing::TempDir() + "monkey-soak-empty/";
    const auto liveObjects = [&emptyDirectory] {
        engine::FileUtils::getInstance()->setWritablePath(emptyDirectory);
        engine::UserDefault::getInstance()->getBoolForKey("any");
        return engine::Ref::liveObjectCount();
    };
    std::size_t baseline = 0;
    for (int run = 0; run < runs; ++run) {
        const unsigned seed = firstSeed + static_cast<unsigned>(run);
        SCOPED_TRACE("REEF_SOAK_SEED=" + std::to_string(seed));
        playOneRun(seed, steps);
        if (HasFatalFailure()) {
            return;
        }
        if (run == 0) {
            baseline = liveObjects();
        } else {
            EXPECT_EQ(liveObjects(), baseline) << "objects left behind by run " << run;
        }
    }
    std::string seen;
    for (const auto& [name, count] : layersSeen) {
        seen += " " + name + "(" + std::to_string(count) + ")";
    }
    std::printf("monkey soak: %d runs of %d steps; layers seen:%s\n", runs, steps, seen.c_str());
    // The monkey must get past the splash into the menu and the game, and open dialogs on the way.
    EXPECT_TRUE(layersSeen.count("MainMenu")) << seen;
    EXPECT_TRUE(layersSeen.count("GamePlayLayer")) << seen;
    EXPECT_GE(layersSeen.size(), 5u) << seen;
}

}  // namespace
