/*
 * Parses the command line, answers help and version requests with exit code 0, and otherwise moves
 * the options into the runner, whose result becomes the exit code; bad arguments give 2.
 */
#include <cstdio>
#include <utility>

#include "DesktopOptions.h"
#include "DesktopRunner.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    std::string error;
    if (!DesktopOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "reefglimmer: %s\n", error.c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(DesktopOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("reefglimmer %s\n", REEF_VERSION);
        return 0;
    }
    DesktopRunner runner(std::move(options));
    return runner.run();
}
