// The triangle rasterizer's code, included by one source file per instruction set (SSE2 and
// AVX2), each after its target options are set. Everything here has internal linkage, so each
// file keeps its own copy compiled for its own instruction set; the headers with functions of
// external linkage (numeric, vector math, the C++ library) are included by those files first,
// for the baseline instruction set. Both copies compute the same IEEE operations in the same
// order (no fused multiply-add), so they give the same bits.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/numeric.h"
#include "depth_cull.h"
#include "float_walk.h"
#include "raster_band.h"
#include "repeated_sum.h"
#include "texel_colour.h"
#include "triangle_rasterizer.h"

// The walk visits exactly the pixels and computes exactly the values of a row-by-row,
// pixel-by-pixel walk over the whole triangle: rows and pixels outside the target are not
// visited, but the running values are brought to the target's edge with the same additions
// (or, where the sums are provably exact, with the equal product). Everything that is fixed for
// a triangle is set up once, and the pixel loop is compiled separately for each kind of
// triangle so that it carries no per-pixel decisions about the triangle.

namespace {

using raster::ChannelsOf;
using raster::ClampToByte;
using raster::ColourRegister;
using raster::FillShadeTable;
using raster::InteriorColour;
using raster::InteriorTexelAddress;
using raster::Light;
using raster::ShadeTexel;
using raster::Texture;
using raster::Tone;

// A triangle side walked down the rows: five running values and their increments per row.
struct Edge {
    float x, z, u, v, w;
    float dx, dz, du, dv, dw;
};

struct Section {
    int64_t first, last;  // rows, both included
    Edge e1, e2;
    int64_t at;           // the row the edges stand at: first until the section is walked
};

// What a pixel's colour comes from: the flat colour, a texture, or a texture on a triangle
// whose perspective factor is exactly 1 at every vertex (and so at every pixel: u / w = u).
enum class Fill { Flat, Texture, TextureUnitW };

// The render target and the depth buffer as a triangle draws into them.
struct Target {
    uint8_t* bits;
    ptrdiff_t stride;
    int32_t bytesPerPixel;
    int32_t width, height, rowDivisor;
    int32_t rowShift;  // rowDivisor 1 or 2 as a shift; -1 for any other divisor
    float* depth;
    bool outline;
    int32_t firstRow, lastRow;  // the render rows drawn: the whole target, or a band of it
    int32_t depthFirstRow;      // stored row of the depth buffer's first row
    RasterBand* band;           // the band being drawn, when it keeps notes; else null
};

Edge MakeEdge(const Vertex& from, const Vertex& to, int64_t rows) {
    Edge e{from.x, from.z, from.u, from.v, from.w, 0, 0, 0, 0, 0};
    if (rows > 0) {
        // (to - from) / rows for each value, two values per division.
        const __m128d n = _mm_set1_pd(static_cast<double>(rows));
        const __m128 xz = _mm_cvtpd_ps(
            _mm_div_pd(_mm_sub_pd(_mm_set_pd(to.z, to.x), _mm_set_pd(from.z, from.x)), n));
        const __m128 uv = _mm_cvtpd_ps(
            _mm_div_pd(_mm_sub_pd(_mm_set_pd(to.v, to.u), _mm_set_pd(from.v, from.u)), n));
        e.dx = _mm_cvtss_f32(xz);
        e.dz = _mm_cvtss_f32(_mm_shuffle_ps(xz, xz, 1));
        e.du = _mm_cvtss_f32(uv);
        e.dv = _mm_cvtss_f32(_mm_shuffle_ps(uv, uv, 1));
        e.dw = static_cast<float>((static_cast<double>(to.w) - from.w) / static_cast<double>(rows));
    }
    return e;
}

inline void StepEdge(Edge& e) {
    e.x += e.dx;
    e.z += e.dz;
    e.u += e.du;
    e.v += e.dv;
    e.w += e.dw;
}

float JumpValue(float value, float increment, int64_t count) {
    return static_cast<float>(static_cast<double>(value) +
                              static_cast<double>(increment) * static_cast<double>(count));
}

// Rows an edge is stepped through one by one before walking them value by value pays.
constexpr int64_t kShortEdgeWalk = 512;

// Moves each value of an edge down by count rows with move(value, increment, count):
// RepeatedFloatSum (exactly as count row steps, for walks longer than kShortEdgeWalk) or
// JumpValue (beyond kRasterWalkLimit).
template <float (*kMove)(float, float, int64_t)>
void MoveEdge(Edge& e, int64_t count) {
    e.x = kMove(e.x, e.dx, count);
    e.z = kMove(e.z, e.dz, count);
    e.u = kMove(e.u, e.du, count);
    e.v = kMove(e.v, e.dv, count);
    e.w = kMove(e.w, e.dw, count);
}

// Moves two edges (of one section) down by count rows exactly as count row steps move them;
// stepped together row by row, the ten sums do not wait on each other.
void WalkEdges(Edge& a, Edge& b, int64_t count) {
    if (count <= kShortEdgeWalk) {
        // On copies, which the sums can stay in registers for (a and b could be one edge).
        float ax = a.x, az = a.z, au = a.u, av = a.v, aw = a.w;
        float bx = b.x, bz = b.z, bu = b.u, bv = b.v, bw = b.w;
        for (int64_t i = 0; i < count; ++i) {
            ax += a.dx;
            az += a.dz;
            au += a.du;
            av += a.dv;
            aw += a.dw;
            bx += b.dx;
            bz += b.dz;
            bu += b.du;
            bv += b.dv;
            bw += b.dw;
        }
        a.x = ax;
        a.z = az;
        a.u = au;
        a.v = av;
        a.w = aw;
        b.x = bx;
        b.z = bz;
        b.u = bu;
        b.v = bv;
        b.w = bw;
        return;
    }
    MoveEdge<RepeatedFloatSum>(a, count);
    MoveEdge<RepeatedFloatSum>(b, count);
}

// Moves two edges down by count rows: row step by row step up to kRasterWalkLimit, else by the
// jump.
void AdvanceEdges(Edge& a, Edge& b, int64_t count) {
    if (count <= kRasterWalkLimit) {
        WalkEdges(a, b, count);
        return;
    }
    MoveEdge<JumpValue>(a, count);
    MoveEdge<JumpValue>(b, count);
}

// The running value of a span after count pixels: start plus step, count times, in double; a
// walk of more than kRasterWalkLimit pixels jumps.
inline double AdvanceRunning(float start, float step, int64_t count) {
    if (count == 0) return start;
    if (count > kRasterWalkLimit) {
        return static_cast<double>(start) + static_cast<double>(step) * static_cast<double>(count);
    }
    return RepeatedSum(start, step, count);
}

// Everything the spans of one triangle share: where they draw, what they sample, the light
// and the colour register, which carries over from span to span.
struct TriangleRaster {
    Target target;
    Texture texture;
    Light light;
    ColourRegister colour;
    bool shadedInBand;  // a texel inside the texture has been shaded in the rows drawn
    RowCull cull;       // rows of a few pixels that all fail the depth test are passed over
};

// A drawn pixel whose texel lay outside the texture before any texel of its triangle was
// shaded in the band: its colour depends on the rows above the band (raster_band.h).
inline void NoteProvisional(TriangleRaster& tri, uint8_t* pixel) {
    const Target& target = tri.target;
    const ptrdiff_t offset = pixel - target.bits;  // a pixel of the target: not negative
    const ptrdiff_t storedRow = offset / target.stride;
    const ptrdiff_t x = (offset - storedRow * target.stride) / target.bytesPerPixel;
    NoteBandPixel(target.band, pixel,
                  target.depth + (storedRow - target.depthFirstRow) * target.width + x);
}

// The pixels of one row inside the target, in the span's own walking order, and the running
// values at the first of them.
struct SpanWalk {
    int32_t xa, xb;          // the span's ends (trunc of the edges' x)
    int64_t step;            // +1 or -1
    int64_t firstX, count;   // first pixel inside the target and number of pixels inside
    float dz, du, dv, dw;    // increments per pixel
    double z, u, v, w;       // running values at firstX
    uint8_t* pixel;          // target pixel at firstX
    float* depth;            // depth entry at firstX, or null
};

// Sets up the walk of row y between the edges; false when no pixel of it lies in the target.
// Inlined into the span so that its results stay in registers instead of passing through
// memory (wide reads of narrower stores stall).
template <bool kTextured, bool kDivide>
inline __attribute__((always_inline)) bool StartSpan(const Target& target, int64_t y, const Edge& e1, const Edge& e2, SpanWalk& s) {
    s.xa = TruncColumn(e1.x);
    s.xb = TruncColumn(e2.x);
    const int32_t xa = s.xa, xb = s.xb;
    s.step = xa < xb ? 1 : -1;
    const int64_t length = xa == xb ? 1 : (s.step > 0 ? int64_t{xb} - xa : int64_t{xa} - xb);
    int64_t lastX;
    if (s.step > 0) {
        if (xb < 0 || xa >= target.width) return false;
        s.firstX = xa < 0 ? 0 : xa;
        lastX = xb >= target.width ? target.width - 1 : xb;
    } else {
        if (xa < 0 || xb >= target.width) return false;
        s.firstX = xa >= target.width ? target.width - 1 : xa;
        lastX = xb < 0 ? 0 : xb;
    }
    s.count = (lastX - s.firstX) * s.step + 1;
    const double n = static_cast<double>(length);
    // (E2 - E1) / n for z, u and v, w, two values per division.
    const __m128d length2 = _mm_set1_pd(n);
    const __m128 zu = _mm_cvtpd_ps(_mm_div_pd(
        _mm_sub_pd(_mm_set_pd(e2.u, e2.z), _mm_set_pd(e1.u, e1.z)), length2));
    s.dz = _mm_cvtss_f32(zu);
    s.du = _mm_cvtss_f32(_mm_shuffle_ps(zu, zu, 1));
    if (kTextured) {
        const __m128 vw = _mm_cvtpd_ps(_mm_div_pd(
            _mm_sub_pd(_mm_set_pd(e2.w, e2.v), _mm_set_pd(e1.w, e1.v)), length2));
        s.dv = _mm_cvtss_f32(vw);
        s.dw = _mm_cvtss_f32(_mm_shuffle_ps(vw, vw, 1));
    } else {
        s.dv = s.dw = 0.0f;
    }
    const int64_t skipped = (s.firstX - xa) * s.step;
    s.z = AdvanceRunning(e1.z, s.dz, skipped);
    s.u = kTextured ? AdvanceRunning(e1.u, s.du, skipped) : 0.0;
    s.v = kTextured ? AdvanceRunning(e1.v, s.dv, skipped) : 0.0;
    s.w = kDivide ? AdvanceRunning(e1.w, s.dw, skipped) : 1.0;
    const ptrdiff_t storedRow =
        static_cast<ptrdiff_t>(target.rowShift >= 0 ? y >> target.rowShift : y / target.rowDivisor);
    s.pixel = target.bits + storedRow * target.stride +
              static_cast<ptrdiff_t>(s.firstX) * target.bytesPerPixel;
    s.depth = target.depth != nullptr
                  ? target.depth + (storedRow - target.depthFirstRow) * target.width + s.firstX
                  : nullptr;
    return true;
}

// Depth test of the pixel with running depth z: true (and the entry takes z) when it lies more
// than 0.01 nearer than the stored depth, or when there is no depth buffer.
inline bool PassDepth(float* entry, double z) {
    if (entry == nullptr) return true;
    if (*entry <= z + 0.01) return false;
    *entry = static_cast<float>(z);
    return true;
}

template <int kChannels>
void DrawFlatSpan(TriangleRaster& tri, int64_t y, const Edge& e1, const Edge& e2, bool sectionEdgeRow) {
    const Target& target = tri.target;
    SpanWalk s;
    if (!StartSpan<false, false>(target, y, e1, e2, s)) return;
    const int32_t channels = kChannels != 0 ? kChannels : target.bytesPerPixel;
    const ptrdiff_t pixelStep = static_cast<ptrdiff_t>(s.step) * target.bytesPerPixel;
    const ColourRegister colour = tri.colour;
    double z = s.z;
    uint8_t* pixel = s.pixel;
    int64_t x = s.firstX;
    for (int64_t i = 0; i < s.count; ++i, x += s.step, pixel += pixelStep, z += s.dz) {
        if (!PassDepth(s.depth != nullptr ? s.depth + i * s.step : nullptr, z)) continue;
        const bool white = target.outline && (sectionEdgeRow || x == s.xa || x == s.xb);
        for (int32_t c = 0; c < channels; ++c) pixel[c] = white ? 255 : colour.channel[c];
    }
}

// Pixels from..to-1 of a textured row, the running values (z, u and v, w) given at pixel from,
// in chunks: the first pass walks the pixels in order, tests and writes depth and computes each
// drawn pixel's texture coordinates; the second colours the drawn pixels in the same order.
// Splitting the long chain of one pixel's work lets the processor overlap the work of many
// pixels. The colour register is tri.colour, on entry and on return.
template <Fill kFill, Tone kTone, int kChannels>
inline __attribute__((always_inline)) void DrawTexturedPixelsHere(TriangleRaster& tri,
                                                                  const SpanWalk& s, int64_t from,
                                                                  int64_t to, double z, __m128d uv,
                                                                  double w, bool sectionEdgeRow) {
    constexpr bool kDivide = kFill == Fill::Texture;
    const Target& target = tri.target;
    const int32_t channels = kChannels != 0 ? kChannels : target.bytesPerPixel;
    const ptrdiff_t pixelStep = static_cast<ptrdiff_t>(s.step) * target.bytesPerPixel;
    const Texture& texture = tri.texture;
    const Light& light = tri.light;
    const __m128d fastLimit = _mm_set_pd(texture.fastV, texture.fastU);
    const __m128d zero = _mm_setzero_pd();
    const __m128d duv = _mm_set_pd(s.dv, s.du);
    const double dz = s.dz, dw = s.dw;
    uint8_t* pixel = s.pixel + static_cast<ptrdiff_t>(from) * pixelStep;
    float* depth = s.depth;
    const ptrdiff_t depthStep = depth != nullptr ? static_cast<ptrdiff_t>(s.step) : 0;
    depth += static_cast<ptrdiff_t>(from) * depthStep;
    const bool outline = target.outline;
    // The walk's fields as locals: the pixel and depth stores below could otherwise be taken
    // to change them, and they would be read again for every pixel.
    const int64_t step = s.step;
    const int32_t xa = s.xa, xb = s.xb;
    int64_t x = s.firstX + from * step;
    ColourRegister colour = tri.colour;

    constexpr int kChunk = 64;
    __m128d coordinates[kChunk];       // (fu, fv) for the interior path, else (uf, vf)
    const uint8_t* texels[kChunk];     // texel of the interior path, else null
    uint8_t* pixels[kChunk];
    bool white[kChunk];
    for (int64_t i = from; i < to;) {
        const int64_t end = to - i < kChunk ? to : i + kChunk;
        int32_t n = 0;
        for (; i < end; ++i, x += step, pixel += pixelStep, depth += depthStep) {
            if (PassDepth(depth, z)) {
                const __m128d uvf = kDivide ? _mm_div_pd(uv, _mm_set1_pd(w)) : uv;
                const __m128d inside =
                    _mm_and_pd(_mm_cmpge_pd(uvf, zero), _mm_cmplt_pd(uvf, fastLimit));
                if (kTone != Tone::Any && _mm_movemask_pd(inside) == 3) {
                    const __m128i texel = _mm_cvttpd_epi32(uvf);
                    coordinates[n] = _mm_sub_pd(uvf, _mm_cvtepi32_pd(texel));
                    texels[n] = InteriorTexelAddress(texture, texel);
                } else {
                    coordinates[n] = uvf;
                    texels[n] = nullptr;
                }
                pixels[n] = pixel;
                white[n] = outline && (sectionEdgeRow || x == xa || x == xb);
                ++n;
            }
            z += dz;
            uv = _mm_add_pd(uv, duv);
            if (kDivide) w += dw;
        }
        if (kChannels == 3 && kTone != Tone::Any) {
            // The register held as one word (channel c in byte c) while interior texels come.
            int32_t last;
            std::memcpy(&last, colour.channel, sizeof last);
            for (int32_t k = 0; k < n; ++k) {
                if (texels[k] != nullptr) {
                    last = InteriorColour<kTone>(texture, light, texels[k], coordinates[k]);
                    colour.set = true;
                    tri.shadedInBand = true;
                } else {
                    std::memcpy(colour.channel, &last, sizeof last);
                    const __m128d uvf = coordinates[k];
                    if (ShadeTexel(texture, light, _mm_cvtsd_f64(uvf),
                                   _mm_cvtsd_f64(_mm_unpackhi_pd(uvf, uvf)), 3, colour)) {
                        tri.shadedInBand = true;
                    } else if (target.band != nullptr && !tri.shadedInBand && !white[k]) {
                        NoteProvisional(tri, pixels[k]);
                    }
                    std::memcpy(&last, colour.channel, sizeof last);
                }
                const int32_t value = white[k] ? 0x00FFFFFF : last;
                uint8_t* out = pixels[k];
                out[0] = static_cast<uint8_t>(value);
                out[1] = static_cast<uint8_t>(value >> 8);
                out[2] = static_cast<uint8_t>(value >> 16);
            }
            std::memcpy(colour.channel, &last, sizeof last);
        } else {
            for (int32_t k = 0; k < n; ++k) {
                const __m128d uvf = coordinates[k];
                if (ShadeTexel(texture, light, _mm_cvtsd_f64(uvf),
                               _mm_cvtsd_f64(_mm_unpackhi_pd(uvf, uvf)), channels, colour)) {
                    tri.shadedInBand = true;
                } else if (target.band != nullptr && !tri.shadedInBand && !white[k]) {
                    NoteProvisional(tri, pixels[k]);
                }
                uint8_t* out = pixels[k];
                for (int32_t c = 0; c < channels; ++c) out[c] = white[k] ? 255 : colour.channel[c];
            }
        }
    }
    tri.colour = colour;
}

// Rows tried together after a closed row (at first, and at most), and the most columns read in
// each of them.
constexpr int64_t kFirstPassedRows = 32;
constexpr int64_t kMostPassedRows = 1024;
constexpr int64_t kMostPassedColumns = 64;

// The number of rows from render row y on, at most `rows` of them (y's included, y closed to
// the edges e1 and e2 standing in it), that can be passed over at once: all of them, when every
// depth entry their spans can reach closes them; else 1. Over the rows the edges' columns and
// depths stray from the straight continuation of their present values by the walk's rounding
// (WalkRoundingSlack), and a span's depths below its ends as RowCullSkips allows.
inline int64_t ClosedRowsAhead(const RowCull& cull, int64_t y, int64_t rows, const Edge& e1,
                               const Edge& e2) {
    if (!cull.active || rows <= 1) return 1;
    const double steps = static_cast<double>(rows - 1);
    const double x[4] = {e1.x, e1.x + steps * e1.dx, e2.x, e2.x + steps * e2.dx};
    const double z[4] = {e1.z, e1.z + steps * e1.dz, e2.z, e2.z + steps * e2.dz};
    double xLow = x[0], xHigh = x[0], zLow = z[0], xReach = 0.0, zReach = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(x[i]) < 1e8 && std::fabs(z[i]) < 1e6)) return 1;
        xLow = x[i] < xLow ? x[i] : xLow;
        xHigh = x[i] > xHigh ? x[i] : xHigh;
        zLow = z[i] < zLow ? z[i] : zLow;
        xReach = std::fabs(x[i]) > xReach ? std::fabs(x[i]) : xReach;
        zReach = std::fabs(z[i]) > zReach ? std::fabs(z[i]) : zReach;
    }
    // A span covers the columns from the truncated column of one edge to that of the other.
    const double drift = WalkRoundingSlack(steps, xReach);
    const int64_t width = cull.depth.width;
    const int64_t first = std::max<int64_t>(FloorSmall(xLow - drift), 0);
    const int64_t last = std::min<int64_t>(FloorSmall(xHigh + drift) + 1, width - 1);
    if (first > last) return rows;  // no pixel inside the rows
    if (last - first >= kMostPassedColumns) return 1;
    const double limit = zLow - WalkRoundingSlack(steps, zReach) - 2.0 * zReach * 4e-6 + 0.01;
    const int64_t divisor = cull.rowDivisor;
    const int64_t firstStored = divisor == 1 ? y : y / divisor;
    const int64_t lastStored = divisor == 1 ? y + rows - 1 : (y + rows - 1) / divisor;
    if (first == 0 && last == width - 1) {
        const int64_t count = lastStored - firstStored + 1;
        return ClosedRowsFrom(cull.depth, firstStored, count, limit) == count ? rows : 1;
    }
    for (int64_t k = firstStored; k <= lastStored; ++k) {
        if (!DepthRowClosed(cull.depth, k, first, last, limit)) return 1;
    }
    return rows;
}

// DrawTexturedPixelsHere as a call of its own, for the wide copies' lanes (a span drawn pixel by
// pixel keeps it in place).
template <Fill kFill, Tone kTone, int kChannels>
__attribute__((noinline)) void DrawTexturedPixels(TriangleRaster& tri, const SpanWalk& s,
                                                  int64_t from, int64_t to, double z, __m128d uv,
                                                  double w, bool sectionEdgeRow) {
    DrawTexturedPixelsHere<kFill, kTone, kChannels>(tri, s, from, to, z, uv, w, sectionEdgeRow);
}

#include "span_lanes.h"

// A textured row: a group of pixels at a time where the AVX2 or AVX-512 copy can
// (span_lanes.h), else the pixels one by one.
template <Fill kFill, Tone kTone, int kChannels>
void DrawTexturedSpan(TriangleRaster& tri, int64_t y, const Edge& e1, const Edge& e2,
                      bool sectionEdgeRow) {
    SpanWalk s;
    if (!StartSpan<true, kFill == Fill::Texture>(tri.target, y, e1, e2, s)) return;
#if defined(RASTER_AVX2) || defined(RASTER_AVX512)
    LaneSteps steps;
    if (kChannels == 3 && kTone != Tone::Any && s.count >= kLaneSpanPixels &&
        LanesFit(tri, s, kFill == Fill::Texture, steps)) {
        DrawTexturedLanes<kFill, kTone>(tri, s, steps, sectionEdgeRow);
        return;
    }
#endif
    DrawTexturedPixelsHere<kFill, kTone, kChannels>(tri, s, 0, s.count, s.z, _mm_set_pd(s.v, s.u),
                                                    s.w, sectionEdgeRow);
}

template <Fill kFill, Tone kTone, int kChannels>
void DrawSections(TriangleRaster& tri, Section* sections, int32_t sectionCount) {
    const int32_t bandFirst = tri.target.firstRow, bandLast = tri.target.lastRow;
    for (int32_t s = 0; s < sectionCount; ++s) {
        Section& section = sections[s];
        const int64_t firstRow = section.first < bandFirst ? bandFirst : section.first;
        const int64_t lastRow = section.last > bandLast ? bandLast : section.last;
        if (firstRow > lastRow) continue;
        // To the target's first row as the whole target's walk goes there, then row by row
        // through the rows above the band (or from the row an earlier run of rows ended at).
        const int64_t targetRow = section.first < 0 ? 0 : section.first;
        if (section.at < targetRow) {
            AdvanceEdges(section.e1, section.e2, targetRow - section.first);
            section.at = targetRow;
        }
        if (section.at < firstRow) {
            WalkEdges(section.e1, section.e2, firstRow - section.at);
        }
        int64_t passRows = kFirstPassedRows;
        int64_t nextPass = firstRow;  // no rows are tried together before this one
        for (int64_t y = firstRow; y <= lastRow; ++y) {
            const bool edgeRow = y == section.first || y == section.last;
            if (RowCullSkips(tri.cull, y, section.e1.x, section.e2.x, section.e1.z,
                             section.e2.z)) {
                // A closed row draws nothing: only its edges step on, over the rows after it
                // too when they are closed as well (more of them each time they are; after
                // rows that are not, the next rows are tested one by one for a while).
                if (y >= nextPass) {
                    const int64_t passed = ClosedRowsAhead(
                        tri.cull, y, std::min(passRows, lastRow - y + 1), section.e1, section.e2);
                    if (passed > 1) {
                        WalkEdges(section.e1, section.e2, passed);
                        y += passed - 1;
                        passRows = std::min(passRows * 2, kMostPassedRows);
                        continue;
                    }
                    passRows = kFirstPassedRows;
                    nextPass = y + kFirstPassedRows;
                }
            } else if (kFill == Fill::Flat) {
                DrawFlatSpan<kChannels>(tri, y, section.e1, section.e2, edgeRow);
            } else {
                DrawTexturedSpan<kFill, kTone, kChannels>(tri, y, section.e1, section.e2, edgeRow);
            }
            StepEdge(section.e1);
            StepEdge(section.e2);
        }
        section.at = lastRow + 1;
    }
}

template <Fill kFill>
void DrawTexturedSections(TriangleRaster& tri, Tone tone, Section* sections, int32_t sectionCount) {
    switch (tone) {
        case Tone::None: DrawSections<kFill, Tone::None, 3>(tri, sections, sectionCount); break;
        case Tone::Lit: DrawSections<kFill, Tone::Lit, 3>(tri, sections, sectionCount); break;
        case Tone::Dark: DrawSections<kFill, Tone::Dark, 3>(tri, sections, sectionCount); break;
        case Tone::Table: DrawSections<kFill, Tone::Table, 3>(tri, sections, sectionCount); break;
        case Tone::Any: DrawSections<Fill::Texture, Tone::Any, 0>(tri, sections, sectionCount); break;
    }
}

// Pixels of the target a triangle must span, by the clipped area of its bounding box, before a
// shade table (256 shadings) pays.
constexpr double kShadeTableArea = 2048.0;

// True when the clipped bounding box of the projected vertices covers kShadeTableArea pixels;
// false for coordinates that are not numbers.
bool CoversManyPixels(const Vertex p[3], int32_t width, int32_t height) {
    if (p[0].x == p[0].x && p[1].x == p[1].x && p[2].x == p[2].x && p[0].y == p[0].y &&
        p[1].y == p[1].y && p[2].y == p[2].y) {
        // Numbers all: plain comparisons give what fmin and fmax give.
        const auto low = [](float a, float b) { return a < b ? a : b; };
        const auto high = [](float a, float b) { return a > b ? a : b; };
        const double left = std::max(static_cast<double>(low(low(p[0].x, p[1].x), p[2].x)), 0.0);
        const double right =
            std::min(static_cast<double>(high(high(p[0].x, p[1].x), p[2].x)), static_cast<double>(width));
        const double top = std::max(static_cast<double>(low(low(p[0].y, p[1].y), p[2].y)), 0.0);
        const double bottom = std::min(static_cast<double>(high(high(p[0].y, p[1].y), p[2].y)),
                                       static_cast<double>(height));
        return right > left && bottom > top && (right - left) * (bottom - top) >= kShadeTableArea;
    }
    const double left = std::fmax(std::fmin(std::fmin(p[0].x, p[1].x), p[2].x), 0.0);
    const double right = std::fmin(std::fmax(std::fmax(p[0].x, p[1].x), p[2].x), width);
    const double top = std::fmax(std::fmin(std::fmin(p[0].y, p[1].y), p[2].y), 0.0);
    const double bottom = std::fmin(std::fmax(std::fmax(p[0].y, p[1].y), p[2].y), height);
    return right > left && bottom > top && (right - left) * (bottom - top) >= kShadeTableArea;
}

// Depth entries the search for open rows may read for every row of the triangle inside the
// target, and for every pixel of its area, before reading more would cost more than walking
// those rows.
constexpr double kOpenRowsEntriesPerRow = 16.0;
constexpr double kOpenRowsEntriesPerPixel = 2.0;

// Runs of open rows a triangle is walked in (the edges still step through the closed rows
// between runs, but no span is set up there), and the fewest closed rows worth a run of
// their own.
constexpr int32_t kMaxOpenRuns = 8;
constexpr int64_t kFewestSkippedRows = 16;

// Stored rows tested together under the nearest depth of the triangle's sides over all of them
// (at first, and at most), and the rows a narrow triangle must span before its closed
// stretches are searched for.
constexpr int64_t kBoundBlockRows = 8;
constexpr int64_t kLongestBoundBlock = 512;
constexpr int64_t kNarrowSearchRows = 32;
// A narrow triangle's blocks start (and start again after one with an open row) this long: the
// walk passes over the closed rows inside a block it walks many at a time (ClosedRowsAhead), so
// fewer, longer blocks pay.
constexpr int64_t kNarrowBlockRows = 128;

// Runs of render rows, top to bottom, outside which a triangle's pixels cannot pass the depth
// test.
struct OpenRows {
    int32_t count;
    int32_t first[kMaxOpenRuns], last[kMaxOpenRuns];  // both included
};

// The depth of a triangle side along the rows it is walked over: z0 at row `first`, changing
// by `slope` a row, up to row `last`.
struct SideDepth {
    int64_t first, last;
    double z0, slope;
};

// The side from vertex `from` in row `first` to vertex `to` in row `last`.
inline SideDepth SideDepthOf(const Vertex& from, const Vertex& to, int64_t first, int64_t last) {
    const double slope =
        last > first ? (static_cast<double>(to.z) - from.z) / static_cast<double>(last - first) : 0.0;
    return SideDepth{first, last, from.z, slope};
}

// The nearest depth the sides of a triangle take in rows low..high (inside the triangle's
// rows): the pixels of a row lie between the depths of the two sides walked there, and each
// side's depth changes evenly along its rows, so the nearest lies at an end of the rows a
// side shares with low..high.
inline double NearestSideDepth(const SideDepth sides[3], int64_t low, int64_t high) {
    double nearest = HUGE_VAL;
    for (int i = 0; i < 3; ++i) {
        const SideDepth& side = sides[i];
        const int64_t from = low > side.first ? low : side.first;
        const int64_t to = high < side.last ? high : side.last;
        if (from > to) continue;
        const double a = side.z0 + side.slope * static_cast<double>(from - side.first);
        const double b = side.z0 + side.slope * static_cast<double>(to - side.first);
        const double near = a < b ? a : b;
        nearest = near < nearest ? near : nearest;
    }
    return nearest;
}

// The number of stored rows from firstRow to lastRow, one after another, whose entries in
// columns firstColumn..lastColumn all lie at or below limit.
inline int64_t ClosedStretch(const DepthRows& depth, int64_t firstRow, int64_t lastRow,
                             int64_t firstColumn, int64_t lastColumn, double limit) {
    int64_t k = firstRow;
    while (k <= lastRow && DepthRowClosed(depth, k, firstColumn, lastColumn, limit)) ++k;
    return k - firstRow;
}

// A corner of the triangle the walk traces: its vertex's row (where its edges start or end) and
// column.
struct RowPoint {
    double row, x;
};

// The part of the polygon in[0..count-1] at or right of column `bound` (right) or at or left of
// it; returns its number of corners (at most count + 1).
inline int32_t ClipAtColumn(const RowPoint* in, int32_t count, double bound, bool right,
                            RowPoint* out) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const RowPoint& a = in[i];
        const RowPoint& b = in[i + 1 < count ? i + 1 : 0];
        const bool aInside = right ? a.x >= bound : a.x <= bound;
        const bool bInside = right ? b.x >= bound : b.x <= bound;
        if (aInside) out[n++] = a;
        if (aInside != bInside) {
            const double t = (bound - a.x) / (b.x - a.x);
            out[n++] = RowPoint{a.row + (b.row - a.row) * t, bound};
        }
    }
    return n;
}

// The rows from `first` to `last` of a triangle, traced by its walk between the corners
// (vertexRow[i], p[i].x), where the walked columns (each within `drift` - 1 of the traced
// sides) can reach a column from 0 to width - 1: a row's span draws from the column of its
// smaller column to that of its larger, so the span of a row whose sides lie both at or left
// of -1, or both at or right of width, has no pixel. The rest of the triangle, cut between
// columns -drift - 1 and width + drift, is convex, so its rows are one stretch, widened by a
// row each way for the roundings of the cut. False when no row is left.
inline bool RowsReachingColumns(const Vertex p[3], const int64_t vertexRow[3], int32_t width,
                                double xLow, double xHigh, double drift, int64_t& first,
                                int64_t& last) {
    const double left = -1.0 - drift, right = static_cast<double>(width) + drift;
    if (xLow >= left && xHigh <= right) return first <= last;  // every row may reach them
    RowPoint corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = RowPoint{static_cast<double>(vertexRow[i]), p[i].x};
    RowPoint cut[4], part[5];
    const int32_t m = ClipAtColumn(cut, ClipAtColumn(corners, 3, left, true, cut), right, false,
                                   part);
    if (m == 0) return false;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (int32_t i = 0; i < m; ++i) {
        low = part[i].row < low ? part[i].row : low;
        high = part[i].row > high ? part[i].row : high;
    }
    first = std::max<int64_t>(first, static_cast<int64_t>(std::floor(low)) - 1);
    last = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(high)) + 1);
    return first <= last;
}

// The rows of the target where a pixel of the triangle (projected vertices p, top to bottom)
// may still pass the depth test. A stored row is closed to the triangle when every depth entry
// of the triangle's columns, widened by a pixel, lies at most 0.01 beyond the nearest depth
// any of its pixels can have in that row (the nearest of its sides there, NearestSideDepth);
// entries only fall, so it stays closed while the triangle is drawn. The running columns and
// depths stray from the exact sides by their float roundings, bounded by WalkRoundingSlack
// over every row of the triangle, and a span's depths stray below its ends by a few units in
// the last place (as RowCullSkips allows). A closed row draws nothing and shades nothing, so
// walking only the open rows draws the same pixels with the same colours. No run: the
// triangle writes nothing and need not be walked at all.
OpenRows FindOpenRows(const Target& target, const Vertex p[3]) {
    OpenRows open{1, {target.firstRow}, {target.lastRow}};
    if (target.depth == nullptr) return open;
    double xLow = HUGE_VAL, xHigh = -HUGE_VAL, zLow = HUGE_VAL, zReach = 0.0, xReach = 0.0;
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    int64_t vertexRow[3];
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(p[i].z) < 1e6 && std::fabs(p[i].y) < 1e8 && std::fabs(p[i].x) < 1e8)) {
            return open;
        }
        // Each edge starts in its vertex's truncated row: the walk's rows.
        const int64_t row = TruncToInt32(p[i].y);
        vertexRow[i] = row;
        top = row < top ? row : top;
        bottom = row > bottom ? row : bottom;
        xLow = p[i].x < xLow ? p[i].x : xLow;
        xHigh = p[i].x > xHigh ? p[i].x : xHigh;
        zLow = p[i].z < zLow ? p[i].z : zLow;
        xReach = std::fabs(p[i].x) > xReach ? std::fabs(p[i].x) : xReach;
        zReach = std::fabs(p[i].z) > zReach ? std::fabs(p[i].z) : zReach;
    }
    const double rows = static_cast<double>(bottom - top) + 4.0;
    const double drift = 1.0 + WalkRoundingSlack(rows, xReach);
    const double slack = WalkRoundingSlack(rows, zReach);
    // The whole triangle's bound, and each row's from its sides (with the spans' stray).
    const double limit = zLow - slack + 0.01;
    const double rowSlack = slack + zReach * 8e-6;
    const int64_t firstColumn = std::max<int64_t>(FloorSmall(xLow - drift), 0);
    const int64_t lastColumn = std::min<int64_t>(FloorSmall(xHigh + drift), target.width - 1);
    int64_t first = std::max<int64_t>(top, target.firstRow);
    int64_t last = std::min<int64_t>(bottom, target.lastRow);
    open.count = 0;
    if (firstColumn > lastColumn) return open;  // no pixel inside the rows
    if (!RowsReachingColumns(p, vertexRow, target.width, xLow, xHigh, drift, first, last)) {
        return open;
    }

    const double area = 0.5 * std::fabs((static_cast<double>(p[1].x) - p[0].x) * (p[2].y - p[0].y) -
                                        (static_cast<double>(p[2].x) - p[0].x) * (p[1].y - p[0].y));
    const int64_t columns = lastColumn - firstColumn + 1;
    const double reading =
        kOpenRowsEntriesPerRow * static_cast<double>(last - first + 1) + kOpenRowsEntriesPerPixel * area;
    int64_t budget = static_cast<int64_t>(reading < 1e15 ? reading : 1e15);
    const DepthRows depth{target.depth, target.width, target.depthFirstRow};
    const int64_t divisor = target.rowDivisor;
    const int64_t lastStored = last / divisor;
    int64_t runStart = -1;  // first stored row of the run being found, or -1 before the first
    int64_t runEnd = -1;    // its last open stored row so far
    const auto keepRun = [&] {
        open.first[open.count] = static_cast<int32_t>(std::max(first, runStart * divisor));
        open.last[open.count] = static_cast<int32_t>(std::min(last, runEnd * divisor + divisor - 1));
        ++open.count;
    };
    const bool wholeRows = columns == target.width;
    int64_t k = first / divisor;
    int64_t stop = lastStored;  // the last stored row to search
    const bool narrow = columns <= kRowCullPixels;
    if (narrow) {
        // A narrow triangle tests each row again as it is walked, against the row's own nearest
        // depth: the rows from the first open one to the last under the whole triangle's bound
        // are one run, unless there are enough of them for closed stretches inside to pay.
        if (wholeRows) {
            k += ClosedRowsFrom(depth, k, lastStored - k + 1, limit);
        } else {
            while (k <= lastStored && DepthRowClosed(depth, k, firstColumn, lastColumn, limit)) ++k;
        }
        if (k > lastStored) return open;
        if (wholeRows) {
            stop -= ClosedRowsUpTo(depth, stop, stop - k, limit);
        } else {
            while (stop > k && DepthRowClosed(depth, stop, firstColumn, lastColumn, limit)) --stop;
        }
        if ((stop - k + 1) * divisor < kNarrowSearchRows) {
            runStart = k;
            runEnd = stop;
            keepRun();
            return open;
        }
    }
    const SideDepth sides[3] = {SideDepthOf(p[0], p[2], vertexRow[0], vertexRow[2]),
                                SideDepthOf(p[0], p[1], vertexRow[0], vertexRow[1]),
                                SideDepthOf(p[1], p[2], vertexRow[1], vertexRow[2])};
    int64_t blockRows = narrow ? kNarrowBlockRows : kBoundBlockRows;
    while (k <= stop && budget >= 0) {
        if (wholeRows) {
            // Whole rows, back to back: rows closed under the whole triangle's bound are passed
            // over several entries at a time.
            const int64_t skipped = ClosedRowsFrom(depth, k, stop - k + 1, limit);
            budget -= skipped * columns / 4;
            k += skipped;
            if (k > stop) break;
        }
        // A block of rows under the bound of the block's own rows; after a closed block the
        // next one is twice as long (long closed stretches take few bounds), after an open row
        // it is short again.
        const int64_t end = std::min(stop, k + blockRows - 1);
        const double sideLimit = NearestSideDepth(sides, std::max(first, k * divisor),
                                                  std::min(last, end * divisor + divisor - 1)) -
                                 rowSlack + 0.01;
        const double blockLimit = sideLimit > limit ? sideLimit : limit;
        blockRows = std::min(blockRows * 2, kLongestBoundBlock);
        if (narrow) {
            // Each row of a narrow triangle is tested again as it is walked: a block with an
            // open row is walked whole.
            const int64_t closed = wholeRows ? ClosedRowsFrom(depth, k, end - k + 1, blockLimit)
                                             : ClosedStretch(depth, k, end, firstColumn, lastColumn,
                                                             blockLimit);
            budget -= (closed + 1) * columns;
            if (k + closed > end) {
                k = end + 1;
                continue;
            }
            blockRows = kNarrowBlockRows;
            if (runStart >= 0 && (open.count == kMaxOpenRuns - 1 ||
                                  (k + closed - runEnd - 1) * divisor < kFewestSkippedRows)) {
                runEnd = end;
            } else {
                if (runStart >= 0) keepRun();
                runStart = k + closed;
                runEnd = end;
            }
            k = end + 1;
            continue;
        }
        for (; k <= end; ++k) {
            if (wholeRows) {
                const int64_t skipped = ClosedRowsFrom(depth, k, end - k + 1, blockLimit);
                budget -= skipped * columns / 4;
                k += skipped;
                if (k > end) break;
            }
            budget -= columns;
            if (budget < 0) break;
            if (!wholeRows && DepthRowClosed(depth, k, firstColumn, lastColumn, blockLimit)) continue;
            blockRows = kBoundBlockRows;
            if (runStart >= 0 && (open.count == kMaxOpenRuns - 1 ||
                                  (k - runEnd - 1) * divisor < kFewestSkippedRows)) {
                runEnd = k;  // the last run left, or too few closed rows since its last open one
                continue;
            }
            if (runStart >= 0) keepRun();
            runStart = runEnd = k;
        }
    }
    if (k <= stop) {  // out of reading: the rows not read are walked
        if (runStart < 0) runStart = k;
        runEnd = stop;
    }
    if (runStart >= 0) keepRun();
    return open;
}

// Swaps the vertex numbers a and b when the row of b lies above that of a.
inline void OrderByRow(const float y[3], int& a, int& b) {
    if (y[b] < y[a]) {
        const int t = a;
        a = b;
        b = t;
    }
}

// The vertices of triangle projected about the target's centre (w holds the perspective
// factor), in a stable order by projected row: top, middle, bottom. The order is found on the
// rows alone and every vertex is written once into its place: moving whole vertices about
// after their fields were stored one by one would read them back before the stores settle.
void ProjectTriangle(const ImageView& target, float e, const Triangle& triangle, Vertex p[3]) {
    const float cx = static_cast<float>(target.width * 0.5);
    const float cy = static_cast<float>(target.height * 0.5);
    double scale[3];
    float y[3];
    for (int i = 0; i < 3; ++i) {
        const Vertex& v = triangle.vertex[i];
        scale[i] = static_cast<double>(e) / (static_cast<double>(e) + v.z);
        y[i] = static_cast<float>(cy + (static_cast<double>(v.y) - cy) * scale[i]);
    }
    int order[3] = {0, 1, 2};
    OrderByRow(y, order[0], order[1]);
    OrderByRow(y, order[1], order[2]);
    OrderByRow(y, order[0], order[1]);
    for (int k = 0; k < 3; ++k) {
        const int i = order[k];
        const Vertex& v = triangle.vertex[i];
        const double s = scale[i];
        p[k].x = static_cast<float>(cx + (static_cast<double>(v.x) - cx) * s);
        p[k].y = y[i];
        p[k].z = v.z;
        p[k].u = static_cast<float>(v.u * s);
        p[k].v = static_cast<float>(v.v * s);
        p[k].w = static_cast<float>(s);
    }
}

// Where a triangle draws: the whole target, or the rows of the scene's band (a row divisor of 0
// read as 1); not yet noting for the band. Written field by field into its place: a record
// built aside and copied would be read back in wide pieces before its narrow stores settle.
void SetDrawingTarget(const ImageView& target, const SceneParams& scene, Target& drawing) {
    const int32_t rowDivisor = target.rowDivisor == 0 ? 1 : target.rowDivisor;
    drawing.bits = target.bits;
    drawing.stride = target.stride;
    drawing.bytesPerPixel = target.bytesPerPixel;
    drawing.width = target.width;
    drawing.height = target.height;
    drawing.rowDivisor = rowDivisor;
    drawing.rowShift = rowDivisor == 1 ? 0 : (rowDivisor == 2 ? 1 : -1);
    drawing.depth = scene.depth;
    drawing.outline = (scene.outline & 1) != 0;
    drawing.firstRow = 0;
    drawing.lastRow = target.height - 1;
    drawing.depthFirstRow = 0;
    drawing.band = nullptr;
    if (scene.band != nullptr) {
        const RasterBand& band = *scene.band;
        drawing.firstRow = band.firstRow > 0 ? band.firstRow : 0;
        drawing.lastRow = band.lastRow < target.height - 1 ? band.lastRow : target.height - 1;
        drawing.depthFirstRow = band.firstStoredRow;
    }
}

// True when the triangle's vertices are drawable (as DrawTriangle checks them) on a target of
// valid records.
bool DrawableTriangle(const ImageView& target, float e, const Triangle& triangle) {
    for (const Vertex& vertex : triangle.vertex) {
        const double distance = static_cast<double>(e) + vertex.z;
        if (distance == 0.0 || std::isnan(distance)) return false;
    }
    const ImageView* texture = triangle.texture;
    if (target.bytesPerPixel < 1 || target.bytesPerPixel > 4 || target.rowDivisor < 0) return false;
    return texture == nullptr ||
           (texture->bytesPerPixel >= target.bytesPerPixel && texture->rowDivisor >= 1);
}

// The whole of TriangleMayDraw, compiled once per instruction set.
bool TriangleMayDrawOnThisPath(const ImageView* target, const SceneParams* scene,
                               const Triangle* triangle) {
    if (target == nullptr || scene == nullptr || triangle == nullptr) return false;
    const float e = static_cast<float>(scene->eyeDistance);
    if (!DrawableTriangle(*target, e, *triangle)) return false;
    Vertex p[3];
    ProjectTriangle(*target, e, *triangle, p);
    Target drawing;
    SetDrawingTarget(*target, *scene, drawing);
    return FindOpenRows(drawing, p).count > 0;
}

// The whole of DrawTriangle, compiled once per instruction set by the file that includes this.
int32_t DrawTriangleOnThisPath(ImageView* target, const SceneParams* scene, Triangle* triangle) {
    if (target == nullptr || scene == nullptr || triangle == nullptr) return 0;
    const float e = static_cast<float>(scene->eyeDistance);
    if (!DrawableTriangle(*target, e, *triangle)) return 0;
    const ImageView* texture = triangle->texture;
    Vertex p[3];
    ProjectTriangle(*target, e, *triangle, p);
    const Vertex& top = p[0];
    const Vertex& middle = p[1];
    const Vertex& bottom = p[2];

    // Filled field by field: the texture part is read only by textured triangles.
    TriangleRaster tri;
    // The normal is written for every triangle drawn; the rest is set up only for a triangle
    // with rows open to it.
    UpdateTriangleNormal(triangle);
    if (target->rowDivisor == 0) target->rowDivisor = 1;
    RasterBand* const band = scene->band;
    SetDrawingTarget(*target, *scene, tri.target);
    if (band != nullptr) {
        if (band->noting && texture != nullptr && scene->depth == nullptr) {
            band->failed = true;  // without depth entries a note cannot be checked
        } else if (band->noting && texture != nullptr) {
            tri.target.band = band;
            for (const Vertex& vertex : p) {
                if (!(std::fabs(vertex.z) < 65536.0f)) band->wildDepth = true;
            }
        }
    }
    tri.shadedInBand = false;
    const OpenRows open = FindOpenRows(tri.target, p);
    if (open.count == 0) return 1;

    tri.colour = ColourRegister{};
    const float lightCosine = AngleCosine(triangle->normal, scene->lightDirection);
    const float shading = static_cast<float>(
        PowInt(std::fabs(static_cast<double>(lightCosine)) * triangle->impact, triangle->gloss));
    tri.light.p = shading;
    tri.light.lit = lightCosine >= 0.0f;
    ChannelsOf(scene->lightColour, tri.light.channel);
    tri.light.packed[0] = _mm_set_pd(tri.light.channel[1], tri.light.channel[0]);
    tri.light.packed[1] = _mm_set_pd(tri.light.channel[3], tri.light.channel[2]);
    tri.light.packedP = _mm_set1_pd(tri.light.p);
    Tone tone = Tone::Any;
    if (shading == 0.0f) {
        tone = Tone::None;
    } else if (shading > 0.0f && shading <= 1.0f) {
        tone = tri.light.lit ? Tone::Lit : Tone::Dark;
    }
    if (texture == nullptr) {
        double flat[4];
        ChannelsOf(triangle->colour, flat);
        const double pf = tri.light.p;
        for (int c = 0; c < 4; ++c) {
            const double value = tri.light.lit ? tri.light.channel[c] * pf + flat[c] * (1.0 - pf)
                                               : flat[c] * (1.0 - pf);
            tri.colour.channel[c] = ClampToByte(value);
        }
    } else {
        Texture& t = tri.texture;
        t.bits = texture->bits;
        t.stride = texture->stride;
        t.bytesPerPixel = texture->bytesPerPixel;
        t.width = texture->width > 0 ? static_cast<uint32_t>(texture->width) : 0;
        t.height = texture->height > 0 ? static_cast<uint32_t>(texture->height) : 0;
        t.rowDivisor = texture->rowDivisor;
        t.rowShift = t.rowDivisor == 1 ? 0 : (t.rowDivisor == 2 ? 1 : -1);
        t.fastU = static_cast<double>(t.width) - 1.0;
        t.fastV = static_cast<double>(t.height) - t.rowDivisor;
        // The interior path reads three channels of three-byte texels, at least two texels a
        // row, with a shift for the row divisor.
        if (t.rowShift < 0 || target->bytesPerPixel != 3 || t.bytesPerPixel != 3 ||
            t.stride < 6) {
            tone = Tone::Any;
        }
    }

    // Sections of rows.
    const int64_t rt = TruncToInt32(top.y), rm = TruncToInt32(middle.y),
                  rb = TruncToInt32(bottom.y);
    Section sections[2];
    int32_t sectionCount = 1;
    if (rm == rt) {
        sections[0] = {rt, rb, MakeEdge(top, bottom, rb - rt), MakeEdge(middle, bottom, rb - rt), rt};
    } else if (rb == rm) {
        sections[0] = {rt, rb, MakeEdge(top, middle, rb - rt), MakeEdge(top, bottom, rb - rt), rt};
    } else {
        const double t = static_cast<double>(rm - rt) / static_cast<double>(rb - rt);
        Vertex split = top;
        split.x = static_cast<float>(top.x + (static_cast<double>(bottom.x) - top.x) * t);
        split.z = static_cast<float>(top.z + (static_cast<double>(bottom.z) - top.z) * t);
        split.u = static_cast<float>(top.u + (static_cast<double>(bottom.u) - top.u) * t);
        split.v = static_cast<float>(top.v + (static_cast<double>(bottom.v) - top.v) * t);
        split.w = static_cast<float>(top.w + (static_cast<double>(bottom.w) - top.w) * t);
        sections[0] = {rt, rm, MakeEdge(top, middle, rm - rt), MakeEdge(top, split, rm - rt), rt};
        sections[1] = {rm, rb, MakeEdge(middle, bottom, rb - rm), MakeEdge(split, bottom, rb - rm),
                       rm};
        sectionCount = 2;
    }

    tri.cull = {{tri.target.depth, target->width, tri.target.depthFirstRow}, target->rowDivisor,
                tri.target.depth != nullptr};

    // A triangle over many pixels of one light value shades by table.
    if ((tone == Tone::Lit || tone == Tone::Dark) &&
        (tone == Tone::Dark || (tri.light.channel[0] == tri.light.channel[1] &&
                                tri.light.channel[1] == tri.light.channel[2])) &&
        CoversManyPixels(p, target->width, target->height)) {
        FillShadeTable(tri.light, tone);
        tone = Tone::Table;
    }

    // The runs go down the rows in order, each walking the edges on from where the last ended.
    for (int32_t run = 0; run < open.count; ++run) {
        tri.target.firstRow = open.first[run];
        tri.target.lastRow = open.last[run];
        if (texture == nullptr) {
            if (target->bytesPerPixel == 3) {
                DrawSections<Fill::Flat, Tone::Any, 3>(tri, sections, sectionCount);
            } else {
                DrawSections<Fill::Flat, Tone::Any, 0>(tri, sections, sectionCount);
            }
        } else if (top.w == 1.0f && middle.w == 1.0f && bottom.w == 1.0f) {
            // Every edge and span increment of w is 0, so w stays exactly 1 and u / w is u.
            DrawTexturedSections<Fill::TextureUnitW>(tri, tone, sections, sectionCount);
        } else {
            DrawTexturedSections<Fill::Texture>(tri, tone, sections, sectionCount);
        }
    }
    // What the band hands on to the band below: the register, if a pixel was drawn.
    if (tri.target.band != nullptr && tri.colour.set) {
        NoteBandExit(tri.target.band, tri.colour.channel, tri.shadedInBand);
    }
    return 1;
}

}  // namespace
