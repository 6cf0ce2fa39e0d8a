#pragma once

#include <string>
#include <vector>

namespace balance {

// The lab's command line.
struct LabOptions {
    int firstLevel = 1;
    int lastLevel = 20;
    int boards = 100;
    std::vector<std::string> bots = {"greedy", "thumb", "beam"};
    int beamWidth = 100;
    long seed = 1;
    // 0: every core.
    int threads = 0;
    // Where to write the Markdown report and its plots; none when empty.
    std::string reportDir;
    // Levels whose score distributions are plotted (those outside the run are left out).
    std::vector<int> histogramLevels = {1, 5, 10, 20};
    bool help = false;

    // Reads the arguments after the program name; false with `error` set when one is wrong.
    static bool parse(const std::vector<std::string>& arguments, LabOptions& options, std::string& error);
    static std::string usage();
};

}  // namespace balance
