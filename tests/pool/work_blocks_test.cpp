// The work memory the pool keeps between frames: a block given back comes out again for a
// request it fits, never for one far smaller; what is kept stays within its bounds; and blocks
// go to one taker at a time when several threads take and give at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "pool/work_blocks.h"

namespace {

struct Block {
    void* bytes;
    size_t size;
};

Block Take(const WorkMemory& memory, size_t bytes) {
    Block block{nullptr, 0};
    block.bytes = memory.take(memory.keeper, bytes, &block.size);
    return block;
}

class WorkBlocks : public ::testing::Test {
protected:
    void SetUp() override { FreeKeptWorkMemory(); }
    void TearDown() override { FreeKeptWorkMemory(); }
    const WorkMemory memory = KeptWorkMemory();
};

TEST_F(WorkBlocks, GivenBlockServesRequestsItFits) {
    const Block first = Take(memory, 1000);
    ASSERT_NE(nullptr, first.bytes);
    EXPECT_EQ(1000u, first.size);
    std::memset(first.bytes, 0x5A, first.size);  // every byte handed out is writable
    memory.give(memory.keeper, first.bytes);
    EXPECT_EQ(1000u, KeptWorkMemoryBytes());

    // Far smaller: a fresh block, the kept one stays.
    const Block small = Take(memory, 100);
    EXPECT_NE(first.bytes, small.bytes);
    EXPECT_EQ(100u, small.size);
    EXPECT_EQ(1000u, KeptWorkMemoryBytes());

    // Up to its size: the kept block, its whole size reported.
    const Block again = Take(memory, 900);
    EXPECT_EQ(first.bytes, again.bytes);
    EXPECT_EQ(1000u, again.size);
    EXPECT_EQ(0u, KeptWorkMemoryBytes());
    memory.give(memory.keeper, again.bytes);
    memory.give(memory.keeper, small.bytes);
    memory.give(memory.keeper, nullptr);
    EXPECT_EQ(1100u, KeptWorkMemoryBytes());

    // The smallest block that fits.
    EXPECT_EQ(small.bytes, Take(memory, 90).bytes);
    EXPECT_EQ(first.bytes, Take(memory, 300).bytes);
}

TEST_F(WorkBlocks, KeepsTheLargestWithinBounds) {
    std::vector<void*> given;
    for (size_t k = 1; k <= 2 * kKeptBlocks; ++k) given.push_back(Take(memory, k * 4096).bytes);
    for (void* block : given) memory.give(memory.keeper, block);
    size_t expected = 0;
    for (size_t k = kKeptBlocks + 1; k <= 2 * kKeptBlocks; ++k) expected += k * 4096;
    EXPECT_EQ(expected, KeptWorkMemoryBytes());
    // The largest came back first and was kept.
    EXPECT_EQ(given.back(), Take(memory, 2 * kKeptBlocks * 4096).bytes);

    // A block beyond the byte bound is freed, not kept.
    FreeKeptWorkMemory();
    const Block huge = Take(memory, kKeptBytes + 1);
    ASSERT_NE(nullptr, huge.bytes);
    memory.give(memory.keeper, huge.bytes);
    EXPECT_EQ(0u, KeptWorkMemoryBytes());
}

TEST_F(WorkBlocks, SeveralThreadsTakeAndGive) {
    constexpr int32_t kThreads = 6, kRounds = 300;
    std::vector<int32_t> clashes(kThreads, 0);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &clashes, this] {
            for (int32_t r = 0; r < kRounds; ++r) {
                const size_t bytes = 64 + static_cast<size_t>((r * 7 + t) % 5) * 512;
                const Block block = Take(memory, bytes);
                if (block.bytes == nullptr || block.size < bytes) {
                    ++clashes[t];
                    continue;
                }
                // Another thread holding the same block would overwrite the mark.
                std::memset(block.bytes, t + 1, block.size);
                std::this_thread::yield();
                const uint8_t* bytesSeen = static_cast<const uint8_t*>(block.bytes);
                for (size_t i = 0; i < block.size; ++i) {
                    if (bytesSeen[i] != t + 1) {
                        ++clashes[t];
                        break;
                    }
                }
                memory.give(memory.keeper, block.bytes);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int32_t t = 0; t < kThreads; ++t) EXPECT_EQ(0, clashes[t]) << "thread " << t;
    EXPECT_LE(KeptWorkMemoryBytes(), kKeptBytes);
}

}  // namespace
