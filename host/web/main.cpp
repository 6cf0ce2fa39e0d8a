#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>

#include "DesktopOptions.h"
#include "WebQuery.h"
#include "WebRunner.h"
#include "engine/base/Log.h"

// The browser's entry: the page (index.html) has mounted the data directory from IndexedDB and
// loaded the assets before main runs; main starts the game and hands the frames to the browser.

namespace {

constexpr const char* kDataDir = "/data/";
constexpr const char* kAssetsDir = "/assets/";

WebRunner* runner = nullptr;

std::string pageText(const char* script) {
    char* text = emscripten_run_script_string(script);
    return text ? text : "";
}

void runFrame(void*) {
    runner->frame(emscripten_get_now());
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    runner->setHidden(event->hidden);
    return EM_FALSE;
}

}  // namespace

// The state dump of --dump-state as JSON text, for the page's reefGlimmer.stateDump(). The text
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* reef_state_dump() {
    static std::string dump;
    dump = runner ? runner->stateDump() : "{}";
    return dump.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned reef_frame_count() {
    return runner ? static_cast<unsigned>(runner->getFrameCount()) : 0;
}

int main() {
    DesktopOptions options;
    std::string problems;
    readQueryOptions(pageText("location.search"), options, problems);
    if (!problems.empty()) {
        engine::log("reefglimmer: the page's address asks for what cannot be: %s", problems.c_str());
    }
    if (options.language.empty()) {
        options.language = pageText("Module.reefLanguage || 'en'");  // the page reads the browser's
    }
    runner = new WebRunner(options, kDataDir, kAssetsDir);
    if (!runner->start()) {
        EM_ASM({ Module.reefFailed('The game could not start: see the console.'); });
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    EM_ASM({ Module.reefStarted(); });
    // Frames at the browser's own pace (each animation frame); never returns.
    emscripten_set_main_loop_arg(runFrame, nullptr, 0, 1);
    return 0;
}
