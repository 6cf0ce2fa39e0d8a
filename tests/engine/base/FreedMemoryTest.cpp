#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/base/FreedMemory.h"

namespace {

// Resident memory of this process in kilobytes.
long residentKilobytes() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(FreedMemoryTest, MemoryFreedInsideTheHeapGoesBackToTheSystem) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library keeps freed memory this way";
#endif
    // 64 MB in small blocks, each written so that it is resident; the last block stays, so that the
    // freed ones lie inside the heap where freeing alone gives nothing back.
    constexpr std::size_t kBlocks = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[1000]);
        std::fill_n(blocks.back().get(), 1000, static_cast<char>(i));
    }
    std::unique_ptr<char[]> last = std::move(blocks.back());
    blocks.pop_back();
    blocks.clear();
    blocks.shrink_to_fit();
    const long held = residentKilobytes();

    engine::FreedMemory::returnToSystem();
    EXPECT_LT(residentKilobytes(), held - 32 * 1024) << "of " << held << " kB resident";
    EXPECT_EQ(last[0], static_cast<char>(kBlocks - 1));
}

TEST(FreedMemoryTest, LargeBlocksGoBackAsSoonAsTheyAreFreed) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library keeps freed memory this way";
#endif
    engine::FreedMemory::keepLargeBlocksOutOfTheHeap();
    // 32 MB in blocks the size the GL driver draws from, each followed by a small block that stays, as
    // a frame's blocks are followed by what the game keeps.
    constexpr std::size_t kBlockBytes = engine::FreedMemory::kLargeBlockBytes + 16;
    std::vector<std::unique_ptr<char[]>> large;
    std::vector<std::unique_ptr<char[]>> kept;
    for (int i = 0; i < 500; ++i) {
        large.emplace_back(new char[kBlockBytes]);
        std::fill_n(large.back().get(), kBlockBytes, static_cast<char>(i));
        kept.emplace_back(new char[64]);
    }
    const long held = residentKilobytes();
    large.clear();
    EXPECT_LT(residentKilobytes(), held - 24 * 1024) << "of " << held << " kB resident, without a trim";
}

}  // namespace
