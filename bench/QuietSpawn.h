#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

// Which of a started program's outputs go to /dev/null.
enum class Silenced { Errors, OutputAndErrors };

// Starts the program `arguments[0]` with `arguments`, its chosen outputs silenced so that its log lines
// do not mix with the benchmark's table; its process id, or -1 when it could not be started.
inline pid_t spawnQuietly(std::vector<std::string> arguments, Silenced silenced) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    if (silenced == Silenced::OutputAndErrors) {
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return started == 0 ? pid : -1;
}
