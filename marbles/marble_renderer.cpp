#include "marble_renderer.h"

#include <cmath>
#include <cstring>

#include "byte_blend.h"
#include "core/numeric.h"
#include "marbles_vector_code.h"

// Every pixel is computed with the same double operations in the same order as the plain
// per-pixel reading: the projected offsets rounded to float, the squared distance, the signed
// height h, the normal (dx / R', dy / R', h / R') rounded to float, the light cosine
// (z + y) + x rounded to float, the power by square-and-multiply, then truncation and
// clamping. Work that depends only on the column or the row is done once per column or row,
// and only the covered run of each row is visited. The covered columns of a narrow box's rows
// are tested by the vector code, and the runs of 3-byte pixels of a batch of rows are shaded
// there in one call (marbles_vector_code.h), two pixels at a time with SSE2 and four with AVX2,
// with the same IEEE operations, so it stores the same bytes; a blend whose double sum is exact
// is done there in whole numbers instead (byte_blend.h), which gives the same truncation.

namespace {

int32_t ClampToSize(int32_t value, int32_t size) {
    return value < 0 ? 0 : (value >= size ? size - 1 : value);
}

int32_t ClampToByte(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// The column room DrawMarble keeps on its stack.
constexpr int32_t kColumnChunk = 256;

// Rows whose runs go to the vector code at once.
constexpr int32_t kRunBatch = 64;

// What every pixel of one marble shares.
struct MarbleShading {
    float x, y;            // projected centre
    float radius;          // projected radius R'
    int32_t radiusWhole;   // trunc(R'): the limit of the truncated distance
    double coverageLimit;  // squared distances below this one are covered
    Vector3 light;         // light direction
    double marble[4];      // channels in pixel byte order (blue, green, red, 0)
    double lightColour[4];
    MarbleRunShading run;  // the rest, as the vector code takes it
};

// A pixel counts when its distance from the projected centre, truncated, does not exceed the
// truncated radius T; pixels just outside the exact circle therefore still count. The root is
// monotone, so that holds exactly for squared distances below the smallest one whose root
// reaches T + 1 (a not-a-number distance truncates to 0 and counts). The search steps through
// doubles in our own code and is bounded, so it ends whatever state the floating-point unit is in.
double CoverageLimit(int32_t radiusWhole) {
    return SmallestDoubleWithRootAtLeast(static_cast<double>(radiusWhole) + 1.0);
}

// dxSquared holds the squared column offsets of the columns x0, x0 + 1, ...
bool IsCovered(const MarbleShading& m, const double* dxSquared, int32_t x0, double dySquared,
               int32_t x) {
    return !(dxSquared[x - x0] + dySquared >= m.coverageLimit);
}

// The covered pixels of one row form one run: the squared distance falls and then rises along
// the row. Finds the run within [x0, x1], starting from the run in *first, *last when
// estimated is true (the previous row's) and correcting it with the exact test; returns false
// when no pixel of the row there is covered. dxSquared starts at column x0.
bool CoveredRun(const MarbleShading& m, const double* dxSquared, int32_t x0, int32_t x1,
                double dySquared, bool estimated, int32_t* first, int32_t* last) {
    if (m.radiusWhole == INT32_MAX) {  // every distance passes a saturated limit
        *first = x0;
        *last = x1;
        return true;
    }
    // The nearest pixel of the row lies at trunc(X') or the next column (clamped to [x0, x1]).
    int32_t seed = TruncToInt32(m.x);
    seed = seed < x0 ? x0 : (seed > x1 ? x1 : seed);
    if (!IsCovered(m, dxSquared, x0, dySquared, seed)) {
        if (seed == x1 || !IsCovered(m, dxSquared, x0, dySquared, seed + 1)) return false;
        ++seed;
    }
    int32_t right = estimated && *last > seed ? *last : seed;
    if (IsCovered(m, dxSquared, x0, dySquared, right)) {
        while (right < x1 && IsCovered(m, dxSquared, x0, dySquared, right + 1)) ++right;
    } else {
        while (!IsCovered(m, dxSquared, x0, dySquared, right)) --right;  // stops at seed at last
    }
    int32_t left = estimated && *first < seed ? *first : seed;
    if (IsCovered(m, dxSquared, x0, dySquared, left)) {
        while (left > x0 && IsCovered(m, dxSquared, x0, dySquared, left - 1)) --left;
    } else {
        while (!IsCovered(m, dxSquared, x0, dySquared, left)) ++left;
    }
    *first = left;
    *last = right;
    return true;
}

// One pixel, any pixel size.
void ShadePixel(const MarbleShading& m, double dxSquared, double normalX, double dySquared,
                double normalY, uint8_t* pixel, int32_t bytesPerPixel) {
    const MarbleRunShading& r = m.run;
    const double q = r.radiusSquared - (dxSquared + dySquared);
    const double h = q >= 0.0 ? std::sqrt(q) : -std::sqrt(-q);
    bool litSide = true;
    double e = 0.0;
    if (!r.flat) {
        const double normalZ = static_cast<float>(h / m.radius);
        const float cosine = static_cast<float>(normalZ * m.light.z + normalY + normalX);
        litSide = cosine >= 0.0f;
        e = PowInt(litSide ? cosine * r.impact : -static_cast<double>(cosine) * r.impact, r.gloss);
    }
    for (int32_t i = 0; i < bytesPerPixel; ++i) {
        const int32_t value =
            ClampToByte(litSide ? TruncToInt32(m.marble[i] * (1.0 - e) + m.lightColour[i] * e)
                                : TruncToInt32(m.marble[i] * (1.0 - e)));
        if (r.opaque) {
            pixel[i] = static_cast<uint8_t>(value);
            continue;
        }
        const int32_t old = pixel[i];
        pixel[i] = static_cast<uint8_t>(ClampToByte(TruncToInt32(old + (value - old) * r.alpha)));
    }
}

}  // namespace

void DrawMarbleWithColumns(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                           float radius, const MarbleShade* shade, float opacity,
                           const MarbleColumns& columns, MarbleRows rows) {
    if (target == nullptr || light == nullptr || centre == nullptr || shade == nullptr) return;
    const double eye = static_cast<float>(light->eyeDistance);
    // A sphere that reaches the eye's plane (its depth ahead of the eye at most its radius) is
    // not drawn: the viewer is inside it or it would be blown up to at least the eye distance.
    const double depth = eye + centre->z;
    if (!(depth > 0.0) || depth <= radius) return;
    const int32_t bytesPerPixel = target->bytesPerPixel;
    if (bytesPerPixel < 1 || bytesPerPixel > 4) return;
    if (opacity == 0.0f || opacity != opacity) return;
    const int32_t width = target->width, height = target->height;
    if (width < 1 || height < 1 || target->rowDivisor < 1) return;

    // Perspective projection.
    const double scale = eye / depth;
    const double halfWidth = width * 0.5, halfHeight = height * 0.5;
    MarbleShading m;
    m.x = static_cast<float>(halfWidth + (centre->x - halfWidth) * scale);
    m.y = static_cast<float>(halfHeight + (centre->y - halfHeight) * scale);
    m.radius = static_cast<float>(radius * scale);
    MarbleRunShading& run = m.run;
    run.radius = m.radius;
    run.radiusSquared = static_cast<float>(static_cast<double>(m.radius) * m.radius);
    m.radiusWhole = TruncToInt32(m.radius);
    if (m.radiusWhole < 0) return;  // no distance truncates below 0

    // The box, clamped to the target, and its rows y0, y0 + rowDivisor, ... within rows.
    const double r = m.radius;
    const int32_t y0 = ClampToSize(TruncToInt32(m.y - r), height);
    const int32_t y1 = ClampToSize(TruncToInt32(m.y + r + 0.999), height);
    const int32_t x0 = ClampToSize(TruncToInt32(m.x - r), width);
    const int32_t x1 = ClampToSize(TruncToInt32(m.x + r + 0.999), width);
    if (x1 == x0 || y1 == y0) return;
    const int64_t step = target->rowDivisor;
    const int64_t firstY =
        rows.first <= y0 ? y0 : y0 + (rows.first - int64_t{y0} + step - 1) / step * step;
    const int64_t lastY = rows.last < y1 ? rows.last : y1;
    if (firstY > lastY) return;  // none of the marble's rows is drawn here
    MarbleMemo scratchMemo;
    MarbleMemo& memo = columns.memo != nullptr ? *columns.memo : scratchMemo;

    uint32_t lightBits[3];
    std::memcpy(lightBits, &light->lightPosition, sizeof lightBits);
    if (!memo.hasLight || std::memcmp(lightBits, memo.lightBits, sizeof lightBits) != 0) {
        memo.hasLight = true;
        std::memcpy(memo.lightBits, lightBits, sizeof lightBits);
        memo.direction = Normalize(light->lightPosition);
    }
    m.light = memo.direction;
    run.lightZ = m.light.z;
    run.flat = !(m.light.x == m.light.x && m.light.y == m.light.y && m.light.z == m.light.z);
    run.impact = shade->impact;
    run.gloss = shade->gloss;
    const uint32_t colour = shade->colour, lightColour = light->lightColour;
    for (int32_t i = 0; i < 3; ++i) {
        m.marble[i] = (colour >> (16 - 8 * i)) & 0xFF;
        m.lightColour[i] = (lightColour >> (16 - 8 * i)) & 0xFF;
    }
    m.marble[3] = m.lightColour[3] = 0.0;
    for (int32_t i = 0; i < 3; ++i) {
        run.marble[i] = m.marble[i];
        run.light[i] = m.lightColour[i];
    }
    run.alpha = opacity;
    run.opaque = opacity == 1.0f;
    run.alphaWithinUnit = opacity >= 0.0f && opacity <= 1.0f;
    uint32_t opacityBits;
    std::memcpy(&opacityBits, &opacity, sizeof opacityBits);
    if (!memo.hasOpacity || opacityBits != memo.opacityBits) {
        memo.hasOpacity = true;
        memo.opacityBits = opacityBits;
        memo.blend = PrepareByteBlend(opacity);
    }
    run.blend = memo.blend;
    uint32_t radiusBits, impactBits;
    std::memcpy(&radiusBits, &m.radius, sizeof radiusBits);
    std::memcpy(&impactBits, &shade->impact, sizeof impactBits);
    if (!memo.hasRadius || radiusBits != memo.radiusBits || impactBits != memo.impactBits ||
        run.gloss != memo.gloss || run.flat != memo.flat) {
        memo.hasRadius = true;
        memo.radiusBits = radiusBits;
        memo.impactBits = impactBits;
        memo.gloss = run.gloss;
        memo.flat = run.flat;
        memo.coverageLimit = m.radiusWhole == INT32_MAX ? HUGE_VAL : CoverageLimit(m.radiusWhole);
        // Covered pixels lie within sqrt(coverage limit) of the centre, so no component of a
        // normal exceeds reach / R' (and a little for the roundings), nor the light cosine three
        // times that; with |e| up to 2^20 every channel value M * (1 - e) + L * e stays within
        // 2^30.
        if (run.flat) {
            memo.colourInRange = true;
        } else {
            const double reach = std::sqrt(std::fmax(memo.coverageLimit, run.radiusSquared));
            const double cosineBound = 3.0 * (reach / r) * 1.001 * std::fabs(run.impact);
            memo.colourInRange = run.gloss >= 0 && PowInt(cosineBound, run.gloss) <= 0x1p20;
        }
    }
    m.coverageLimit = memo.coverageLimit;
    run.colourInRange = memo.colourInRange;

#if defined(__SSE2__)
    const MarblesVectorCode& code = ActiveMarblesCode();
    MarbleRowRun runs[kRunBatch];  // of 3-byte pixels, shaded a batch at a time
    uint64_t masks[kRunBatch];
#endif
    double dySquared[kRunBatch], normalY[kRunBatch];
    uint8_t* rowBits[kRunBatch];
    // Columns in slices of the scratch capacity (one slice when it holds the target width).
    for (int64_t start = x0; start <= x1; start += columns.capacity) {
        const int32_t slice = static_cast<int32_t>(start);
        const int32_t sliceLast = x1 - slice < columns.capacity ? x1 : slice + columns.capacity - 1;
        const int32_t sliceColumns = sliceLast - slice + 1;
        double* const dxSquared = columns.dxSquared;  // from column slice on
        double* const normalX = columns.normalX;
#if defined(__SSE2__)
        code.fillColumns(slice, m.x, r, m.light.x, sliceColumns + kMarbleColumnSpare, dxSquared, normalX);
#else
        for (int32_t k = 0; k < sliceColumns + kMarbleColumnSpare; ++k) {
            const float dx = static_cast<float>(static_cast<double>(slice) + k - m.x);
            dxSquared[k] = static_cast<double>(dx) * dx;
            normalX[k] = static_cast<double>(static_cast<float>(dx / r)) * m.light.x;
        }
#endif
#if defined(__SSE2__)
        // A narrow box has every column of a row tested at once.
        const bool masked = sliceColumns <= kMarbleMaskColumns && m.radiusWhole != INT32_MAX;
#endif
        int32_t first = 0, last = 0;  // the covered run of the row before
        bool estimated = false;
        // The stored row of render row firstY; each step of rowDivisor rows is one stored row.
        uint8_t* bits = target->bits + static_cast<ptrdiff_t>(firstY / step) * target->stride;
        for (int64_t y = firstY; y <= lastY;) {
            // Rows of this batch: y, y + step, ...
            const int32_t rowCount =
                static_cast<int32_t>((lastY - y) / step + 1 < kRunBatch ? (lastY - y) / step + 1 : kRunBatch);
#if defined(__SSE2__)
            code.fillRows(static_cast<double>(y), static_cast<double>(step), m.y, r, m.light.y,
                          rowCount, dySquared, normalY);
#else
            for (int32_t i = 0; i < rowCount; ++i) {
                const double dy = static_cast<float>(static_cast<double>(y + i * step) - m.y);
                dySquared[i] = dy * dy;
                normalY[i] = static_cast<double>(static_cast<float>(dy / r)) * m.light.y;
            }
#endif
            for (int32_t i = 0; i < rowCount; ++i, bits += target->stride) rowBits[i] = bits;
            y += rowCount * step;
#if defined(__SSE2__)
            if (masked) code.coverRows(dxSquared, sliceColumns, m.coverageLimit, dySquared, rowCount, masks);
            int32_t runCount = 0;
#endif
            for (int32_t i = 0; i < rowCount; ++i) {
#if defined(__SSE2__)
                if (masked) {
                    if (masks[i] == 0) continue;
                    first = slice + __builtin_ctzll(masks[i]);
                    last = slice + 63 - __builtin_clzll(masks[i]);
                } else
#endif
                {
                    estimated = CoveredRun(m, dxSquared, slice, sliceLast, dySquared[i], estimated,
                                           &first, &last);
                    if (!estimated) continue;
                }
                uint8_t* pixel = rowBits[i] + static_cast<ptrdiff_t>(first) * bytesPerPixel;
#if defined(__SSE2__)
                if (bytesPerPixel == 3) {
                    for (int32_t x = first; x <= last; x += kMarbleRunMax, pixel += 3 * kMarbleRunMax) {
                        const int32_t count = last - x < kMarbleRunMax ? last - x + 1 : kMarbleRunMax;
                        runs[runCount++] = MarbleRowRun{dySquared[i], normalY[i], pixel, x - slice, count};
                        if (runCount >= kRunBatch) {
                            code.shadeRows(run, dxSquared, normalX, runs, runCount);
                            runCount = 0;
                        }
                    }
                    continue;
                }
#endif
                for (int32_t x = first; x <= last; ++x, pixel += bytesPerPixel) {
                    ShadePixel(m, dxSquared[x - slice], normalX[x - slice], dySquared[i], normalY[i],
                               pixel, bytesPerPixel);
                }
            }
#if defined(__SSE2__)
            code.shadeRows(run, dxSquared, normalX, runs, runCount);
#endif
        }
    }
}

void DrawMarble(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                float radius, const MarbleShade* shade, float opacity) {
    double dxSquared[kColumnChunk + kMarbleColumnSpare], normalX[kColumnChunk + kMarbleColumnSpare];
    DrawMarbleWithColumns(target, light, centre, radius, shade, opacity,
                          MarbleColumns{dxSquared, normalX, kColumnChunk});
}
