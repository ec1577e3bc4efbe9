// Which stored rows of the depth buffer a drawing can still change. A pixel is drawn only when
// it lies more than 0.01 nearer than its depth entry, and entries only ever fall, so a stretch
// of entries that already lies at most 0.01 beyond the nearest depth a drawing can have there
// stays closed to that drawing and to everything farther for the rest of the frame.
#pragma once

#include <emmintrin.h>

#include <cstdint>

// The depth entries of the rows being drawn (the whole target, or a band of it).
struct DepthRows {
    const float* entries;       // the buffer: stored row firstStoredRow starts here
    int32_t width;              // entries per stored row
    int32_t firstStoredRow;     // stored row of the buffer's first row
};

// The most the interpolated values of a walk over `rows` rows (or columns) can stray from the
// exact ones, for values of magnitude up to `magnitude`: twice half a unit in the last place
// of a float for every step (and the steps' own rounding).
inline double WalkRoundingSlack(double rows, double magnitude) {
    return rows * (magnitude + 1.0) * 2.5e-7;
}

// True when every entry of stored row `storedRow`, columns firstColumn..lastColumn (inside the
// row), lies at or below limit; false for an entry that is not a number.
inline bool DepthRowClosed(const DepthRows& depth, int64_t storedRow, int64_t firstColumn,
                           int64_t lastColumn, double limit) {
    const float* entry = depth.entries + (storedRow - depth.firstStoredRow) * depth.width;
    for (int64_t x = firstColumn; x <= lastColumn; ++x) {
        if (!(entry[x] <= limit)) return false;
    }
    return true;
}

// The number of whole stored rows, from stored row `storedRow` on and at most `rows` of them,
// whose every entry lies at or below limit (an entry that is not a number does not). For a
// buffer whose rows lie back to back this reads the entries as one run, several at a time.
inline int64_t ClosedRowsFrom(const DepthRows& depth, int64_t storedRow, int64_t rows,
                              double limit) {
    const float* entries = depth.entries + (storedRow - depth.firstStoredRow) * depth.width;
    const int64_t count = rows * depth.width;
    const __m128d bound = _mm_set1_pd(limit);
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 four = _mm_loadu_ps(entries + i);
        const __m128d low = _mm_cvtps_pd(four);
        const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(four, four));
        if (_mm_movemask_pd(_mm_or_pd(_mm_cmpnle_pd(low, bound), _mm_cmpnle_pd(high, bound)))) {
            break;
        }
    }
    while (i < count && entries[i] <= limit) ++i;
    return i / depth.width;
}
