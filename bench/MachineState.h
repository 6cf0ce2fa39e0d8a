#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// What the benchmarks that start the game as programs of their own need of the machine: a scratch
// folder, and the load they ran under.

// A new empty folder in the temporary directory, named after `prefix`; empty when none can be made.
inline std::string scratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The load average over the last minute.
inline double loadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}
