// The textured span of the wide copies of the rasterizer, a group of pixels at a time, one
// pixel a lane of a lane layer (lanes_avx2.h: four, lanes_avx512.h: eight): part of
// triangle_raster_body.h, included by it inside its namespace after DrawTexturedPixels, whose
// records it uses.
//
// Where the walk of every running value of a span is steady (SteadyWalk: the value at pixel i
// is start + i * step, exactly, for a step of its own), pixel i + W follows from pixel i with
// one exact addition, so the pixels of a group need not wait for each other. Each lane holds
// one pixel (the lanes in the order of the pixels in memory, whichever way the span walks),
// and every lane computes the same IEEE operations in the same order as DrawTexturedPixels
// does for its pixel (no fused multiply-add), so the bits are the same: the depth test and
// entry, u / w and v / w, the texel and its fractions, the two rows' truncated interpolations
// and the truncated column interpolation of each channel, and the light. Two exact rewritings:
// a truncation of a value known to lie within 0..255 is a rounding toward zero in double (the
// conversion to an integer and back gives the same), and a texel byte t becomes the double
// 2^52 + t by placing it in the low byte of that double's bit pattern, so that subtracting
// 2^52, or the pattern of another byte, gives t, or the difference, exactly.
//
// A texel inside the texture but not an interior one (the last column or row, a fraction below
// 0, a coordinate of -0 or not a number) is shaded apart, by ShadeTexel, in its lane. A group
// with a drawn pixel whose texel lies outside the texture (the register's colour) is drawn by
// DrawTexturedPixels, with the register handed over and back: the pixels are drawn in their
// order.
#pragma once

#if defined(RASTER_AVX512)
#include "lanes_avx512.h"
using SpanLanes = Avx512Lanes;
#elif defined(RASTER_AVX2)
#include "lanes_avx2.h"
using SpanLanes = Avx2Lanes;
#endif

#if defined(RASTER_AVX2) || defined(RASTER_AVX512)

// The light as the lanes apply it: none, toward the light colour, toward black. Tone::Table is
// one of the last two: its table holds what they compute.
enum class LaneShade { None, Lit, Dark };

// Spans shorter than this are drawn pixel by pixel: their set-up for the lanes would not pay.
constexpr int64_t kLaneSpanPixels = 12;

// The steps of a span's running values as the lanes take them (SteadyWalk).
struct LaneSteps {
    double z, u, v, w;
};

// True when a span of at least kLaneSpanPixels can be drawn by the lanes: every running
// value's walk over its pixels a steady one, and every texel offset of the texture within
// int32.
__attribute__((noinline)) bool LanesFit(const TriangleRaster& tri, const SpanWalk& s, bool divide,
                                        LaneSteps& steps) {
    const Texture& texture = tri.texture;
    const uint64_t storedRows = (static_cast<uint64_t>(texture.height) >> texture.rowShift) + 2;
    if (static_cast<uint64_t>(texture.stride) * storedRows >= (uint64_t{1} << 31)) return false;
    steps.w = 0.0;
    return SteadyWalk(s.z, s.dz, s.count, &steps.z) && SteadyWalk(s.u, s.du, s.count, &steps.u) &&
           SteadyWalk(s.v, s.dv, s.count, &steps.v) &&
           (!divide || SteadyWalk(s.w, s.dw, s.count, &steps.w));
}

// The value of a steady walk at walk index `index`. At 0 it is start itself, as the walk's
// first value (start + 0 * step would turn a start of -0 into +0).
inline double WalkValue(double start, double step, int64_t index) {
    return index == 0 ? start : start + step * static_cast<double>(index);
}

// The lanes of group 0 of a running value (see L::Index).
template <class L, bool kForward>
inline typename L::Doubles FirstLanes(double start, double step) {
    const typename L::Doubles lanes =
        L::Add(L::Set(start), L::Mul(L::Set(step), L::Index(kForward)));
    return L::WithFirst(lanes, start, kForward);
}

// 2^52: its bit pattern with a byte t in the low byte is the double 2^52 + t.
constexpr double kByteBase = 4503599627370496.0;

// What every group of a span shades with.
struct LaneShading {
    const uint8_t* bits;
    ptrdiff_t lowerRow;  // from a texel to two bytes before the texel below it
    double light[3], p;
};

inline LaneShading MakeLaneShading(const Texture& texture, const Light& light) {
    return LaneShading{texture.bits,
                       texture.stride - 2,
                       {light.channel[0], light.channel[1], light.channel[2]},
                       light.p};
}

// The shaded value of channel c of a group's interior texels, as int32 lanes. Upper row: p00 in
// bytes 0..2 of a pixel's eight, p10 in 3..5, the pattern's upper bytes put in 6 and 7. Lower
// row, read from two bytes before p01 (so no read passes p11's last byte): the pattern's upper
// bytes put in 0 and 1, p01 in 2..4, p11 in 5..7.
template <class L, LaneShade kShade, int32_t c>
inline typename L::Ints LaneChannel(const LaneShading& shading, typename L::Bytes upper,
                                    typename L::Bytes lower, typename L::Doubles fu,
                                    typename L::Doubles fv) {
    using D = typename L::Doubles;
    const D base = L::Set(kByteBase);
    const D u00 = L::template Pick<c, 6>(upper), u10 = L::template Pick<3 + c, 6>(upper);
    const D u01 = L::template Pick<2 + c, 0>(lower), u11 = L::template Pick<5 + c, 0>(lower);
    // a = trunc(p00 + (p10 - p00) * fu), b = trunc(p01 + (p11 - p01) * fu),
    // T = trunc(a + (b - a) * fv).
    const D a = L::Trunc(L::Add(L::Sub(u00, base), L::Mul(L::Sub(u10, u00), fu)));
    const D b = L::Trunc(L::Add(L::Sub(u01, base), L::Mul(L::Sub(u11, u01), fu)));
    D t = L::Add(a, L::Mul(L::Sub(b, a), fv));
    if (kShade != LaneShade::None) {
        t = L::Trunc(t);
        const D shadeP = L::Set(shading.p);
        if (kShade == LaneShade::Lit) {
            t = L::Add(t, L::Mul(L::Sub(L::Set(shading.light[c]), t), shadeP));
        } else {
            t = L::Sub(t, L::Mul(t, shadeP));
        }
    }
    return L::ToInts(t);
}

// What the first pass of DrawLanes keeps of a group of pixels for the second.
template <class L>
struct LaneGroup {
    typename L::Doubles fu, fv;  // the texel fractions
    typename L::Doubles uf, vf;  // the texel coordinates, kept when `edge` is not 0
    int32_t offset[L::kWidth];   // the texels' offsets in the texture
    uint8_t* pixel;              // the group's pixel lowest in memory
    int32_t drawn;               // bit j: the pixel of lane j passed the depth test
    int32_t white;               // bit j: the pixel of lane j lies on the outline
    int32_t edge;                // bit j: lane j is drawn with a texel shaded apart
    bool plain;                  // every lane drawn, none on the outline or shaded apart
};

// The shaded colours of a group's pixels, three bytes each in the order of the lanes.
template <class L, LaneShade kShade>
inline __attribute__((always_inline)) typename L::Colours ShadeGroup(const LaneShading& shading,
                                                                      const LaneGroup<L>& group) {
    const typename L::Bytes upper = L::template Rows<6>(shading.bits, group.offset, 0, kByteBase);
    const typename L::Bytes lower =
        L::template Rows<0>(shading.bits, group.offset, shading.lowerRow, kByteBase);
    const typename L::Ints c0 = LaneChannel<L, kShade, 0>(shading, upper, lower, group.fu, group.fv);
    const typename L::Ints c1 = LaneChannel<L, kShade, 1>(shading, upper, lower, group.fu, group.fv);
    const typename L::Ints c2 = LaneChannel<L, kShade, 2>(shading, upper, lower, group.fu, group.fv);
    return L::Pack(c0, c1, c2);
}

// Bit j set for the lane of the pixel of walk index `index` when it lies in the group whose
// first pixel in walking order has walk index `first`.
template <class L, bool kForward>
inline int32_t GroupBit(int64_t index, int64_t first) {
    const int64_t k = index - first;
    return k >= 0 && k < L::kWidth ? 1 << (kForward ? k : L::kWidth - 1 - k) : 0;
}

// Groups of pixels the first pass of DrawLanes collects before the second shades them: enough
// for the processor to overlap the shading of several groups, whose texel reads then wait for
// nothing else.
constexpr int32_t kLaneChunk = 16;

// What the first pass of a span works with.
template <class L>
struct LaneSpan {
    typename L::Doubles nearer;         // the depth test's margin
    typename L::Doubles fastU, fastV;   // the interior texels' limits (Texture)
    typename L::Doubles width, height;  // the texture's
    int32_t stride;                     // its bytes per row
    __m128i rowShift;                   // the row divisor 1 or 2 as a shift
    typename L::Doubles minusOne;       // -1
    float* depth;                       // the span's first depth entry in walking order, or null
    uint8_t* pixel;                     // its first pixel
    int64_t endA, endB;  // walk indices of the span's end pixels, which the outline marks
    bool outline, sectionEdgeRow;
};

// How the first pass leaves a group: nothing drawn, kept for the second pass, or drawn with a
// texel outside the texture (the register's colour), to be drawn pixel by pixel.
enum class GroupFate { Empty, Kept, Outside };

// The first pass of the group whose first pixel in walking order has walk index `first`, its
// running values in the lanes: the depth test, written where the group is kept; the texel
// coordinates, fractions and offsets. `live`: the lanes that are pixels of the span (the
// others', past its end, are neither read nor written).
template <class L, bool kDivide, bool kForward>
inline __attribute__((always_inline)) GroupFate FirstPass(const LaneSpan<L>& span, int64_t first,
                                                          int32_t live, typename L::Doubles z,
                                                          typename L::Doubles u,
                                                          typename L::Doubles v,
                                                          typename L::Doubles w,
                                                          LaneGroup<L>& group) {
    using D = typename L::Doubles;
    constexpr int32_t kLast = L::kWidth - 1;
    // The group's pixel and depth entry lowest in memory.
    float* const depth = span.depth == nullptr
                             ? nullptr
                             : (kForward ? span.depth + first : span.depth - (first + kLast));
    int32_t drawn = live;
    typename L::Floats stored{};
    if (depth != nullptr) {
        // Drawn where the entry does not lie within 0.01 of z or nearer (or is not a number).
        // Only the live lanes' entries are read (the others may lie beyond the depth buffer).
        stored = live == L::kAll ? L::LoadDepth(depth) : L::LoadDepthLanes(depth, live);
        drawn &= L::Beyond(stored, L::Add(z, span.nearer));
    }
    if (drawn == 0) return GroupFate::Empty;
    const D uf = kDivide ? L::Div(u, w) : u;
    const D vf = kDivide ? L::Div(v, w) : v;
    // Interior: 0 <= uf < fastU and 0 <= vf < fastV, here without a sign bit (a coordinate of
    // -0 is shaded apart). Outside the texture: trunc(uf) or trunc(vf) outside its columns or
    // rows (not for a coordinate that is not a number, which is shaded apart as the texel at 0).
    const int32_t interior =
        L::Below(uf, span.fastU) & L::Below(vf, span.fastV) & ~L::Signs(uf, vf);
    if ((drawn & ~interior) != 0 &&
        (drawn & (L::AtMost(uf, span.minusOne) | L::AtLeast(uf, span.width) |
                  L::AtMost(vf, span.minusOne) | L::AtLeast(vf, span.height))) != 0) {
        return GroupFate::Outside;
    }
    group.edge = drawn & ~interior;
    if (depth != nullptr) L::StoreDepth(depth, z, stored, drawn, live);
    D ufd = uf, vfd = vf;
    if ((drawn & interior) != L::kAll) {
        // The other lanes (not drawn, or shaded apart) sample texel (0, 0), which is interior
        // where any texel is; a group without a drawn interior texel is not shaded by the
        // lanes (SecondPass).
        ufd = L::Keep(uf, drawn & interior);
        vfd = L::Keep(vf, drawn & interior);
        group.uf = uf;
        group.vf = vf;
    }
    const D tuf = L::Trunc(ufd), tvf = L::Trunc(vfd);
    group.fu = L::Sub(ufd, tuf);
    group.fv = L::Sub(vfd, tvf);
    L::Offsets(tuf, tvf, span.rowShift, span.stride, group.offset);
    group.pixel = kForward ? span.pixel + 3 * first : span.pixel - 3 * (first + kLast);
    group.drawn = drawn;
    group.white = span.outline ? (span.sectionEdgeRow ? L::kAll
                                                      : GroupBit<L, kForward>(span.endA, first) |
                                                            GroupBit<L, kForward>(span.endB, first))
                               : 0;
    group.plain = drawn == L::kAll && (group.white | group.edge) == 0;
    return GroupFate::Kept;
}

// The second pass of a group: its colours written, and the register's word (channel c in byte
// c) of its pixel drawn last in walking order.
template <class L, LaneShade kShade, bool kForward>
inline __attribute__((always_inline)) int32_t SecondPass(const LaneShading& shading,
                                                         const Texture& texture, const Light& light,
                                                         const LaneGroup<L>& group) {
    if (group.plain) {
        const typename L::Colours colours = ShadeGroup<L, kShade>(shading, group);
        L::StoreAll(group.pixel, colours);
        return L::LastLane(colours, kForward);
    }
    uint8_t bytes[sizeof(typename L::Colours)];
    if ((group.drawn & ~group.edge) != 0) {
        L::Store(bytes, ShadeGroup<L, kShade>(shading, group));
    } else {
        // Every drawn texel is shaded apart: the lanes read no texel, since texel (0, 0), which
        // the other lanes sample, need not be an interior one (a texture of one column or of
        // one stored row has none, and its lower row lies outside the picture).
        std::memset(bytes, 0, sizeof bytes);
    }
    if (group.edge != 0) {
        // Texels of the last column or row: the pixel-by-pixel shading (inside the texture,
        // so it neither reads nor needs the register).
        double uf[L::kWidth], vf[L::kWidth];
        L::Store(uf, group.uf);
        L::Store(vf, group.vf);
        for (int32_t j = 0; j < L::kWidth; ++j) {
            if ((group.edge >> j & 1) == 0) continue;
            ColourRegister texel{};
            ShadeTexel(texture, light, uf[j], vf[j], 3, texel);
            std::memcpy(bytes + 3 * j, texel.channel, 3);
        }
    }
    L::StoreLanes(group.pixel, bytes, group.drawn, group.white);
    // The register: the lane drawn last in walking order.
    const uint32_t drawn = static_cast<uint32_t>(group.drawn);
    const int32_t j = kForward ? 31 - __builtin_clz(drawn) : __builtin_ctz(drawn);
    return bytes[3 * j] | bytes[3 * j + 1] << 8 | bytes[3 * j + 2] << 16;
}

template <class L, Fill kFill, Tone kTone, LaneShade kShade, bool kForward>
void DrawLanes(TriangleRaster& tri, const SpanWalk& s, const LaneSteps& steps,
               bool sectionEdgeRow) {
    using D = typename L::Doubles;
    constexpr bool kDivide = kFill == Fill::Texture;
    constexpr int32_t kW = L::kWidth;
    const Texture& texture = tri.texture;
    const Light& light = tri.light;
    D z = FirstLanes<L, kForward>(s.z, steps.z);
    D u = FirstLanes<L, kForward>(s.u, steps.u);
    D v = FirstLanes<L, kForward>(s.v, steps.v);
    D w = kDivide ? FirstLanes<L, kForward>(s.w, steps.w) : L::Set(1.0);
    // A group's steps at once: exact, as every value of the walk is.
    const D dz = L::Set(kW * steps.z), du = L::Set(kW * steps.u);
    const D dv = L::Set(kW * steps.v), dw = L::Set(kW * steps.w);
    LaneSpan<L> span;
    span.nearer = L::Set(0.01);
    span.fastU = L::Set(texture.fastU);
    span.fastV = L::Set(texture.fastV);
    span.width = L::Set(static_cast<double>(texture.width));
    span.height = L::Set(static_cast<double>(texture.height));
    span.minusOne = L::Set(-1.0);
    span.stride = static_cast<int32_t>(texture.stride);
    span.rowShift = _mm_cvtsi32_si128(texture.rowShift);
    span.depth = s.depth;
    span.pixel = s.pixel;
    span.endA = (s.xa - s.firstX) * s.step;
    span.endB = (s.xb - s.firstX) * s.step;
    span.outline = tri.target.outline;
    span.sectionEdgeRow = sectionEdgeRow;
    const LaneShading shading = MakeLaneShading(texture, light);

    ColourRegister& colour = tri.colour;
    int32_t last;
    std::memcpy(&last, colour.channel, sizeof last);
    bool shaded = false;  // a texel inside the texture shaded into `last` since it was put back
    // The last pixels, which fill no group, are the live lanes of one more group.
    const int64_t groups = (s.count + kW - 1) / kW;
    const int32_t rest = static_cast<int32_t>(s.count - kW * (groups - 1));
    const int32_t lastLive = kForward ? L::kAll >> (kW - rest) : (L::kAll << (kW - rest)) & L::kAll;
    LaneGroup<L> chunk[kLaneChunk];
    int64_t g = 0;
    while (g < groups) {
        // First pass: up to kLaneChunk groups, up to the first with a texel outside.
        int32_t n = 0;
        GroupFate fate = GroupFate::Empty;
        for (; g < groups && n < kLaneChunk; ++g) {
            const int32_t live = g + 1 < groups ? L::kAll : lastLive;
            fate = FirstPass<L, kDivide, kForward>(span, kW * g, live, z, u, v, w, chunk[n]);
            if (fate == GroupFate::Outside) break;
            if (fate == GroupFate::Kept) ++n;
            z = L::Add(z, dz);
            u = L::Add(u, du);
            v = L::Add(v, dv);
            if (kDivide) w = L::Add(w, dw);
        }
        // Second pass: the groups' colours.
        for (int32_t k = 0; k < n; ++k) {
            last = SecondPass<L, kShade, kForward>(shading, texture, light, chunk[k]);
        }
        if (n > 0) shaded = true;
        if (fate == GroupFate::Outside) {
            // A texel outside the texture (the register's colour): the group pixel by pixel.
            if (shaded) {
                std::memcpy(colour.channel, &last, sizeof last);
                colour.set = true;
                tri.shadedInBand = true;
                shaded = false;
            }
            const int64_t from = kW * g;
            DrawTexturedPixels<kFill, kTone, 3>(
                tri, s, from, std::min<int64_t>(from + kW, s.count), WalkValue(s.z, steps.z, from),
                _mm_set_pd(WalkValue(s.v, steps.v, from), WalkValue(s.u, steps.u, from)),
                kDivide ? WalkValue(s.w, steps.w, from) : 1.0, sectionEdgeRow);
            std::memcpy(&last, colour.channel, sizeof last);
            z = L::Add(z, dz);
            u = L::Add(u, du);
            v = L::Add(v, dv);
            if (kDivide) w = L::Add(w, dw);
            ++g;
        }
    }
    if (shaded) {
        std::memcpy(colour.channel, &last, sizeof last);
        colour.set = true;
        tri.shadedInBand = true;
    }
}

template <Fill kFill, Tone kTone, LaneShade kShade>
void DrawLanesBothWays(TriangleRaster& tri, const SpanWalk& s, const LaneSteps& steps,
                       bool sectionEdgeRow) {
    if (s.step > 0) {
        DrawLanes<SpanLanes, kFill, kTone, kShade, true>(tri, s, steps, sectionEdgeRow);
    } else {
        DrawLanes<SpanLanes, kFill, kTone, kShade, false>(tri, s, steps, sectionEdgeRow);
    }
}

// The span of a triangle of tone None, Lit, Dark or Table by the lanes, with the steps LanesFit
// found.
template <Fill kFill, Tone kTone>
void DrawTexturedLanes(TriangleRaster& tri, const SpanWalk& s, const LaneSteps& steps,
                       bool sectionEdgeRow) {
    if (kTone == Tone::None) {
        DrawLanesBothWays<kFill, kTone, LaneShade::None>(tri, s, steps, sectionEdgeRow);
    } else if (kTone == Tone::Lit || (kTone == Tone::Table && tri.light.lit)) {
        DrawLanesBothWays<kFill, kTone, LaneShade::Lit>(tri, s, steps, sectionEdgeRow);
    } else {
        DrawLanesBothWays<kFill, kTone, LaneShade::Dark>(tri, s, steps, sectionEdgeRow);
    }
}

#endif  // RASTER_AVX2 || RASTER_AVX512
