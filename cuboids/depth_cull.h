// Which stored rows of the depth buffer a drawing can still change. A pixel is drawn only when
// it lies more than 0.01 nearer than its depth entry, and entries only ever fall, so a stretch
// of entries that already lies at most 0.01 beyond the nearest depth a drawing can have there
// stays closed to that drawing and to everything farther for the rest of the frame.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/numeric.h"

// The depth entries of the rows being drawn (the whole target, or a band of it).
struct DepthRows {
    const float* entries;       // the buffer: stored row firstStoredRow starts here
    int32_t width;              // entries per stored row
    int32_t firstStoredRow;     // stored row of the buffer's first row
};

// The depth test of one walked row, made before its span is set up: a row whose few pixels all
// fail it is passed over. Used for rows of at most kRowCullPixels pixels, where reading their
// entries costs less than setting up the span.
struct RowCull {
    DepthRows depth;
    int32_t rowDivisor;  // render rows per stored row
    bool active;         // false: every row is walked (no depth buffer)
};

constexpr int64_t kRowCullPixels = 8;

// floor(value) for a value of magnitude below 2^52 (columns of vertices below 1e8 and
// their walks' roundings).
inline int64_t FloorSmall(double value) {
    const int64_t whole = static_cast<int64_t>(value);
    return static_cast<double>(whole) > value ? whole - 1 : whole;
}

// The most the interpolated values of a walk over `rows` rows (or columns) can stray from the
// exact ones, for values of magnitude up to `magnitude`: twice half a unit in the last place
// of a float for every step (and the steps' own rounding).
inline double WalkRoundingSlack(double rows, double magnitude) {
    return rows * (magnitude + 1.0) * 2.5e-7;
}

// The largest float at or below limit: a float entry lies at or below limit exactly when it
// lies at or below this float, so the entries are compared as floats, four at a time. Not a
// number for a limit that is not a number, which no entry lies at or below either.
inline float FloatAtOrBelow(double limit) {
    float bound = static_cast<float>(limit);
    if (static_cast<double>(bound) > limit) {
        // One float toward minus infinity: from a zero to the negative float nearest zero.
        uint32_t bits;
        std::memcpy(&bits, &bound, sizeof bits);
        bits = (bits & 0x7FFFFFFFu) == 0 ? 0x80000001u : ((bits >> 31) != 0 ? bits + 1 : bits - 1);
        std::memcpy(&bound, &bits, sizeof bound);
    }
    return bound;
}

// The number of entries from entries[0] on, at most count of them, that lie at or below bound
// (an entry that is not a number does not): sixteen at a time, then four, then one by one.
inline int64_t EntriesAtOrBelow(const float* entries, int64_t count, float bound) {
    const __m128 b = _mm_set1_ps(bound);
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128 open =
            _mm_or_ps(_mm_or_ps(_mm_cmpnle_ps(_mm_loadu_ps(entries + i), b),
                                _mm_cmpnle_ps(_mm_loadu_ps(entries + i + 4), b)),
                      _mm_or_ps(_mm_cmpnle_ps(_mm_loadu_ps(entries + i + 8), b),
                                _mm_cmpnle_ps(_mm_loadu_ps(entries + i + 12), b)));
        if (_mm_movemask_ps(open) != 0) break;
    }
    for (; i + 4 <= count; i += 4) {
        if (_mm_movemask_ps(_mm_cmpnle_ps(_mm_loadu_ps(entries + i), b)) != 0) break;
    }
    while (i < count && entries[i] <= bound) ++i;
    return i;
}

// The number of entries before entries[count] (from entries[count - 1] down, at most count of
// them) that lie at or below bound, read as EntriesAtOrBelow reads them forward.
inline int64_t EntriesAtOrBelowBefore(const float* entries, int64_t count, float bound) {
    const __m128 b = _mm_set1_ps(bound);
    int64_t i = count;  // entries[i..count-1] lie at or below bound
    for (; i >= 16; i -= 16) {
        const float* e = entries + i - 16;
        const __m128 open = _mm_or_ps(
            _mm_or_ps(_mm_cmpnle_ps(_mm_loadu_ps(e), b), _mm_cmpnle_ps(_mm_loadu_ps(e + 4), b)),
            _mm_or_ps(_mm_cmpnle_ps(_mm_loadu_ps(e + 8), b), _mm_cmpnle_ps(_mm_loadu_ps(e + 12), b)));
        if (_mm_movemask_ps(open) != 0) break;
    }
    for (; i >= 4; i -= 4) {
        if (_mm_movemask_ps(_mm_cmpnle_ps(_mm_loadu_ps(entries + i - 4), b)) != 0) break;
    }
    while (i > 0 && entries[i - 1] <= bound) --i;
    return count - i;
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
// buffer whose rows lie back to back this reads the entries as one run.
inline int64_t ClosedRowsFrom(const DepthRows& depth, int64_t storedRow, int64_t rows,
                              double limit) {
    const float* entries = depth.entries + (storedRow - depth.firstStoredRow) * depth.width;
    const int64_t closed = EntriesAtOrBelow(entries, rows * depth.width, FloatAtOrBelow(limit));
    return depth.width == 1 ? closed : closed / depth.width;
}

// TruncToInt32 of an edge's column: one conversion, and the saturating form only where the
// conversion reports an overflow or not a number (its answer INT32_MIN, which also stands for
// the true column -2^31, where both agree).
inline int32_t TruncColumn(float x) {
    const int32_t column = _mm_cvttss_si32(_mm_set_ss(x));
    return column != INT32_MIN ? column : TruncToInt32(x);
}

// The number of whole stored rows up to stored row `lastRow` (from it upward, at most `rows`
// of them) whose every entry lies at or below limit, for a buffer whose rows lie back to back.
inline int64_t ClosedRowsUpTo(const DepthRows& depth, int64_t lastRow, int64_t rows,
                              double limit) {
    const float* end = depth.entries + (lastRow + 1 - depth.firstStoredRow) * depth.width;
    const int64_t count = rows * depth.width;
    const int64_t closed = EntriesAtOrBelowBefore(end - count, count, FloatAtOrBelow(limit));
    return depth.width == 1 ? closed : closed / depth.width;
}

// True when no pixel of render row y between the edges at x1 (depth z1) and x2 (depth z2)
// can pass the depth test. The span visits the columns trunc(x1) to trunc(x2) inside the row,
// with depths z1 + i * dz for the float dz = (z2 - z1) / n and i up to n: they stray below
// min(z1, z2) by at most the rounding of dz (2^-24 of |z2 - z1|) and of the running sum in
// double (under 2^-21 of the magnitude for any length), both inside the slack taken.
inline bool RowCullSkips(const RowCull& cull, int64_t y, float x1, float x2, float z1, float z2) {
    if (!cull.active) return false;
    int64_t first = TruncColumn(x1), last = TruncColumn(x2);
    if (first > last) std::swap(first, last);
    first = first < 0 ? 0 : first;
    last = last >= cull.depth.width ? cull.depth.width - 1 : last;
    if (first > last) return true;  // no pixel inside the row
    if (last - first >= kRowCullPixels) return false;
    // Far beyond any drawn depth the steps could overflow to infinities: those rows are walked.
    if (!(std::fabs(z1) < 1e30f && std::fabs(z2) < 1e30f)) return false;
    const double zLow = z1 < z2 ? z1 : z2;
    const double slack = (std::fabs(static_cast<double>(z1)) + std::fabs(static_cast<double>(z2))) * 4e-6;
    const double limit = zLow - slack + 0.01;
    const int64_t storedRow =
        cull.rowDivisor == 1 ? y : (cull.rowDivisor == 2 ? y >> 1 : y / cull.rowDivisor);
    return DepthRowClosed(cull.depth, storedRow, first, last, limit);
}
