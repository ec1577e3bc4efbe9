#include "marble_renderer.h"

#include <cmath>
#include <cstring>

#include "byte_blend.h"
#include "core/numeric.h"
#include "marbles_vector_code.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every pixel is computed with the same double operations in the same order as the plain
// per-pixel reading: the projected offsets rounded to float, the squared distance, the signed
// height h, the normal (dx / R', dy / R', h / R') rounded to float, the light cosine
// (z + y) + x rounded to float, the power by square-and-multiply, then truncation and
// clamping. Work that depends only on the column or the row is done once per column or row,
// and only the covered run of each row is visited. Runs of 3-byte pixels are shaded by the
// vector code (marbles_vector_code.h), two pixels at a time with SSE2 and four with AVX2, with
// the same IEEE operations, so it stores the same bytes; a blend whose double sum is exact is
// done there in whole numbers instead (byte_blend.h), which gives the same truncation.

namespace {

int32_t ClampToSize(int32_t value, int32_t size) {
    return value < 0 ? 0 : (value >= size ? size - 1 : value);
}

int32_t ClampToByte(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Pixels per shading stage, and the column room DrawMarble keeps on its stack.
constexpr int32_t kColumnChunk = kMarbleRunMax;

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
#if defined(__SSE2__)
    if (x1 - x0 < 64) {  // a narrow box: every column tested, two at a time, without branches
        const int32_t columns = x1 - x0 + 1;
        const __m128d row = _mm_set1_pd(dySquared), limit = _mm_set1_pd(m.coverageLimit);
        uint64_t covered = 0;
        for (int32_t k = 0; k < columns; k += 2) {  // the column room has one spare entry
            const __m128d lanes =
                _mm_cmpnge_pd(_mm_add_pd(_mm_loadu_pd(dxSquared + k), row), limit);
            covered |= static_cast<uint64_t>(_mm_movemask_pd(lanes)) << k;
        }
        if (columns < 64) covered &= (uint64_t{1} << columns) - 1;
        if (covered == 0) return false;
        *first = x0 + __builtin_ctzll(covered);
        *last = x0 + 63 - __builtin_clzll(covered);
        return true;
    }
#endif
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
    m.coverageLimit = m.radiusWhole == INT32_MAX ? HUGE_VAL : CoverageLimit(m.radiusWhole);

    // The box, clamped to the target.
    const double r = m.radius;
    const int32_t y0 = ClampToSize(TruncToInt32(m.y - r), height);
    const int32_t y1 = ClampToSize(TruncToInt32(m.y + r + 0.999), height);
    const int32_t x0 = ClampToSize(TruncToInt32(m.x - r), width);
    const int32_t x1 = ClampToSize(TruncToInt32(m.x + r + 0.999), width);
    if (x1 == x0 || y1 == y0) return;

    m.light = Normalize(light->lightPosition);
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
    for (int32_t i = 0; i < 12; ++i) {
        run.marble[i] = m.marble[i % 3];
        run.light[i] = m.lightColour[i % 3];
    }
    run.alpha = opacity;
    run.opaque = opacity == 1.0f;
    run.alphaWithinUnit = opacity >= 0.0f && opacity <= 1.0f;
    run.blend = PrepareByteBlend(opacity);
    // Covered pixels lie within sqrt(coverage limit) of the centre, so no component of a normal
    // exceeds reach / R' (and a little for the roundings), nor the light cosine three times
    // that; with |e| up to 2^20 every channel value M * (1 - e) + L * e stays within 2^30.
    if (run.flat) {
        run.colourInRange = true;
    } else {
        const double reach = std::sqrt(std::fmax(m.coverageLimit, run.radiusSquared));
        const double cosineBound = 3.0 * (reach / r) * 1.001 * std::fabs(run.impact);
        run.colourInRange = run.gloss >= 0 && PowInt(cosineBound, run.gloss) <= 0x1p20;
    }

#if defined(__SSE2__)
    const MarblesVectorCode& code = ActiveMarblesCode();
#endif
    // Columns in slices of the scratch capacity (one slice when it holds the target width).
    for (int64_t start = x0; start <= x1; start += columns.capacity) {
        const int32_t slice = static_cast<int32_t>(start);
        const int32_t sliceLast = x1 - slice < columns.capacity ? x1 : slice + columns.capacity - 1;
        double* const dxSquared = columns.dxSquared;  // from column slice on
        double* const normalX = columns.normalX;
        for (int32_t k = 0; k <= sliceLast - slice + 1; ++k) {  // one spare column
            const float dx = static_cast<float>(static_cast<double>(slice) + k - m.x);
            dxSquared[k] = static_cast<double>(dx) * dx;
            normalX[k] = static_cast<double>(static_cast<float>(dx / r)) * m.light.x;
        }
        int32_t first = 0, last = 0;  // the covered run of the row before
        bool estimated = false;
        // The box's rows y0, y0 + rowDivisor, ... within rows.
        const int64_t step = target->rowDivisor;
        const int64_t firstY =
            rows.first <= y0 ? y0 : y0 + (rows.first - int64_t{y0} + step - 1) / step * step;
        const int64_t lastY = rows.last < y1 ? rows.last : y1;
        for (int64_t y = firstY; y <= lastY; y += step) {
            const double dy = static_cast<float>(static_cast<double>(y) - m.y);
            const double dySquared = dy * dy;
            if (!CoveredRun(m, dxSquared, slice, sliceLast, dySquared, estimated, &first, &last)) {
                estimated = false;
                continue;
            }
            estimated = true;
            const double normalY = static_cast<double>(static_cast<float>(dy / r)) * m.light.y;
            uint8_t* pixel = PixelAt(*target, first, static_cast<int32_t>(y));
            int32_t x = first;
#if defined(__SSE2__)
            if (bytesPerPixel == 3) {
                while (x <= last) {
                    const int32_t remaining = last - x + 1;
                    const int32_t count = remaining < kColumnChunk ? remaining : kColumnChunk;
                    code.shadeRun(run, dxSquared + (x - slice), normalX + (x - slice), dySquared,
                                  normalY, pixel, count);
                    x += count;
                    pixel += 3 * count;
                }
            }
#endif
            for (; x <= last; ++x, pixel += bytesPerPixel) {
                ShadePixel(m, dxSquared[x - slice], normalX[x - slice], dySquared, normalY, pixel,
                           bytesPerPixel);
            }
        }
    }
}

void DrawMarble(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                float radius, const MarbleShade* shade, float opacity) {
    double dxSquared[kColumnChunk + 1], normalX[kColumnChunk + 1];
    DrawMarbleWithColumns(target, light, centre, radius, shade, opacity,
                          MarbleColumns{dxSquared, normalX, kColumnChunk});
}
