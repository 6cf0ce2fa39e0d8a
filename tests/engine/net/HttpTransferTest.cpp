#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "net/HttpTransfer.h"

namespace {

// Bytes of address space the process has mapped now.
rlim_t mappedBytes() {
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1) {
        pages = 0;
    }
    if (statm) {
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Under an address-space limit no thread stack can be mapped: the requests fail as an unreachable
// network does, instead of the program aborting. Run in a child, whose limit is its own.
TEST(HttpTransferTest, NoNetworkThreadFailsTheRequestsInsteadOfAborting) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps far more than any limit would allow";
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t limit = mappedBytes() + (2u << 20);  // less than one thread stack
        const rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        int failures = 0;
        {
            engine::HttpTransfer transfer([&failures](engine::HttpTransferResult result) {
                failures += !result.transferDone && !result.error.empty();
            });
            for (unsigned long id = 1; id <= 2; ++id) {
                engine::HttpTransferJob job;
                job.id = id;
                job.url = "http://127.0.0.1:9/";
                transfer.start(job);
            }
        }
        _exit(failures == 2 ? 0 : 10 + failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
