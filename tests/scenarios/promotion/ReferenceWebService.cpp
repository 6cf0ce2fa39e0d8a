/*
 * Runs the Python service as a child process for the life of one object and shares a temporary
 * folder with it. The constructor makes the folder, spawns the child with its standard output on a
 * pipe, and blocks until the start lines give the address. Afterwards the two sides meet only
 * through files and signals: tests write lists and images into the folder, the request log is read
 * back from it, and the destructor ends the child before deleting it.
 */
#include "ReferenceWebService.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

const std::string kServiceScript = std::string(REEF_SOURCE_DIR) + "/tools/webservice/reef_webservice.py";
const std::string kSampleApps = std::string(REEF_SOURCE_DIR) + "/tools/webservice/sample_apps";
const std::string kGeneratedImages = std::string(REEF_TEST_ASSET_DIR) + "/screen";

std::string makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reef-service-XXXXXX").string();
    // mkdtemp fills in the X's in place, so `pattern` then holds the real path; an empty result
    // tells the constructor to give up.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Reads lines from `descriptor` until the service has said where it listens (or 10 s have passed).
std::vector<std::string> readStartLines(int descriptor, bool https) {
    std::vector<std::string> lines;
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::size_t wanted = https ? 2 : 1;
    while (lines.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        pollfd poller{descriptor, POLLIN, 0};
        // Waits in 100 ms slices so that the deadline is checked again even when the child stays
        // silent.
        if (::poll(&poller, 1, 100) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // The constructor has closed its own write end, so a child that dies early shows up here
        // as end of file instead of using up the whole wait.
        if (got <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        // One read may hold several lines or part of one: "url: x\ncert" yields "url: x" and keeps
        // "cert" for the next read.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    return lines;
}

std::string valueOf(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        if (line.rfind(label, 0) == 0) {
            return line.substr(label.size());
        }
    }
    return std::string();
}

}  // namespace

ReferenceWebService::ReferenceWebService(const Options& options) : folder_(makeFolder()) {
    if (folder_.empty()) {
        ADD_FAILURE() << "cannot make the service's folder";
        return;
    }
    // Port 0 lets the system choose a free port, which is why the address has to be read back from
    // the output.
    std::vector<std::string> argv = {"python3", kServiceScript, "--port",        "0",
                                     "--apps",  folder_,        "--request-log", folder_ + "/requests.log",
                                     "--quiet"};
    if (options.delaySeconds > 0) {
        argv.insert(argv.end(), {"--delay", std::to_string(options.delaySeconds)});
    }
    if (!options.today.empty()) {
        argv.insert(argv.end(), {"--today", options.today});
    }
    if (options.https) {
        argv.push_back("--https");
    }
    // These pointers lead into the strings of `argv`, which must not change from here until the
    // spawn.
    std::vector<char*> arguments;
    for (std::string& argument : argv) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const int error = ::posix_spawnp(&child_, "python3", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (error != 0) {
        ::close(output[0]);
        // Keeps the destructor from signalling or waiting for a process that was never started.
        child_ = -1;
        ADD_FAILURE() << "cannot start python3";
        return;
    }
    const std::vector<std::string> lines = readStartLines(output[0], options.https);
    ::close(output[0]);
    baseUrl_ = valueOf(lines, "url: ");
    certificateFile_ = valueOf(lines, "certificate: ");
    EXPECT_FALSE(baseUrl_.empty()) << "the reference web service did not start";
}

ReferenceWebService::~ReferenceWebService() {
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    if (!folder_.empty()) {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

void ReferenceWebService::useSampleApps() {
    std::ifstream list(kSampleApps + "/apps.json");
    std::stringstream text;
    text << list.rdbuf();
    writeFile("apps.json", text.str());
    for (const auto& item : std::filesystem::directory_iterator(kGeneratedImages)) {
        if (item.path().filename().string().rfind("sampleapp_", 0) == 0) {
            // copy_file throws when the target exists, so this works once per folder.
            std::filesystem::copy_file(item.path(), std::filesystem::path(folder_) / item.path().filename());
        }
    }
}

void ReferenceWebService::writeFile(const std::string& name, const std::string& bytes) const {
    // Written aside and renamed, so the service never serves half a file.
    const std::string path = folder_ + "/" + name;
    {
        // The inner scope closes the stream, flushing every byte before the rename.
        std::ofstream out(path + ".part", std::ios::binary);
        out << bytes;
    }
    std::filesystem::rename(path + ".part", path);
}

std::vector<std::string> ReferenceWebService::requests() const {
    std::ifstream log(folder_ + "/requests.log");
    std::vector<std::string> paths;
    for (std::string line; std::getline(log, line);) {
        paths.push_back(line);
    }
    return paths;
}
