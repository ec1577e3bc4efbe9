// A frame drawn in bands of stored rows against the same frame drawn whole: the check both
// effects' band tests make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_frames.h"
#include "core/frame_bands.h"

namespace test_frames {

// The first stored row of each band: `count` bands of nearly equal height, or, with
// `oneRowFirst`, a first band of one row and the rest split evenly.
inline std::vector<int32_t> BandStarts(int32_t storedRows, int32_t count, bool oneRowFirst) {
    std::vector<int32_t> starts(static_cast<size_t>(count), 0);
    const int32_t offset = oneRowFirst && count > 1 ? 1 : 0;
    for (int32_t k = 1; k < count; ++k) {
        starts[k] = offset + static_cast<int32_t>(static_cast<int64_t>(storedRows - offset) *
                                                  (k - offset) / (count - offset));
    }
    return starts;
}

// Work memory handed out full of a pattern (as a block kept from an earlier frame comes back
// with that frame's bytes): a drawing that reads its work memory before writing it shows.
inline void* TakeDirtyMemory(void* /*keeper*/, size_t bytes, size_t* size) {
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    *size = block != nullptr ? bytes : 0;
    if (block != nullptr) std::memset(block, 0xA5, bytes);
    return block;
}
inline void GiveDirtyMemory(void* /*keeper*/, void* block) { std::free(block); }

// Renders the frame of setup into output whole, then in every split into 2..maxBands bands
// (evenly, with a band of one row first, and as the effect chooses), one after another on this
// thread with dirty work memory; the first split whose result or bytes (guards included)
// differ from the whole frame's, if any.
// render(setup) draws one frame and returns the frame call's result.
template <typename Render>
::testing::AssertionResult BandSplitsMatchWhole(FrameSetup setup, Picture& output,
                                                int32_t storedRows, int32_t maxBands,
                                                Render render) {
    const int32_t whole = render(setup);
    const Picture wholeOutput = output;
    for (int32_t count = 2; count <= maxBands && count <= storedRows; ++count) {
        // Evenly, with a band of one row first, and as the effect splits on its own.
        for (int32_t kind : {0, 1, 2}) {
            const std::vector<int32_t> starts = BandStarts(storedRows, count, kind == 1);
            const FrameBands bands{count, BandRunner{nullptr, nullptr},
                                   kind == 2 ? nullptr : starts.data(),
                                   WorkMemory{TakeDirtyMemory, GiveDirtyMemory, nullptr}};
            setup.bands = &bands;
            Redraw(output);
            const int32_t banded = render(setup);
            const std::string split = std::to_string(count) + " bands" +
                                      (kind == 1 ? " (one row first)" : kind == 2 ? " (own split)" : "");
            if (banded != whole) {
                return ::testing::AssertionFailure() << split << ": result " << banded;
            }
            const std::string difference = FirstDifference(output, wholeOutput);
            if (!difference.empty()) return ::testing::AssertionFailure() << split << ": " << difference;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test_frames
