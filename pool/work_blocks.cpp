#include "work_blocks.h"

#include <cstdlib>
#include <mutex>

namespace {

// Every block carries its size in a header in front of the bytes handed out, so that it can be
// kept and matched when it comes back.
struct alignas(std::max_align_t) BlockHeader {
    size_t size;
};

struct Kept {
    std::mutex lock;
    BlockHeader* blocks[kKeptBlocks];
    size_t count = 0;
    size_t bytes = 0;
};

Kept& TheKept() {
    static Kept kept;
    return kept;
}

// A kept block is handed out for a request of at least a quarter of it, so a small request
// does not hold a large block while a large one faults in fresh pages.
bool Fits(size_t size, size_t bytes) { return size >= bytes && size / 4 <= bytes; }

void* Take(void* /*keeper*/, size_t bytes, size_t* size) {
    Kept& kept = TheKept();
    {
        std::lock_guard<std::mutex> held(kept.lock);
        size_t best = kept.count;
        for (size_t k = 0; k < kept.count; ++k) {
            if (Fits(kept.blocks[k]->size, bytes) &&
                (best == kept.count || kept.blocks[k]->size < kept.blocks[best]->size)) {
                best = k;
            }
        }
        if (best != kept.count) {
            BlockHeader* block = kept.blocks[best];
            kept.blocks[best] = kept.blocks[--kept.count];
            kept.bytes -= block->size;
            *size = block->size;
            return block + 1;
        }
    }
    *size = 0;
    if (bytes > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    BlockHeader* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (block == nullptr) return nullptr;
    block->size = bytes;
    *size = bytes;
    return block + 1;
}

// Keeps the block; when the bound is reached the smallest blocks go first, the given one
// included.
void Give(void* /*keeper*/, void* given) {
    if (given == nullptr) return;
    BlockHeader* block = static_cast<BlockHeader*>(given) - 1;
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> held(kept.lock);
    while (kept.count != 0 &&
           (kept.count == kKeptBlocks || kept.bytes + block->size > kKeptBytes)) {
        size_t smallest = 0;
        for (size_t k = 1; k < kept.count; ++k) {
            if (kept.blocks[k]->size < kept.blocks[smallest]->size) smallest = k;
        }
        if (kept.blocks[smallest]->size >= block->size) break;
        kept.bytes -= kept.blocks[smallest]->size;
        std::free(kept.blocks[smallest]);
        kept.blocks[smallest] = kept.blocks[--kept.count];
    }
    if (kept.count == kKeptBlocks || kept.bytes + block->size > kKeptBytes) {
        std::free(block);
        return;
    }
    kept.blocks[kept.count++] = block;
    kept.bytes += block->size;
}

}  // namespace

WorkMemory KeptWorkMemory() { return WorkMemory{Take, Give, nullptr}; }

size_t KeptWorkMemoryBytes() {
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> held(kept.lock);
    return kept.bytes;
}

void FreeKeptWorkMemory() {
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> held(kept.lock);
    for (size_t k = 0; k < kept.count; ++k) std::free(kept.blocks[k]);
    kept.count = 0;
    kept.bytes = 0;
}
