#pragma once

#include <string>

#include "DesktopOptions.h"

// Reads the options of the page's address into `options`, as the desktop program reads its command
// line: "?lang=zh" is --lang zh, "seed" --seed, "web" --web-base and "size" --size. Values are
// percent-decoded; unknown keys are left alone. A bad value is skipped, and `problems` gets one line
// naming it.
void readQueryOptions(const std::string& query, DesktopOptions& options, std::string& problems);
