// The textured span of the AVX2 copy of the rasterizer, four pixels at a time: part of
// triangle_raster_body.h, included by it inside its namespace after DrawTexturedPixels, whose
// records it uses (the intrinsics' header is included by the AVX2 file before the body).
//
// Where the walk of every running value of a span is steady (SteadyWalk: the value at pixel i
// is start + i * step, exactly, for a step of its own), pixel i + 4 follows from pixel i with
// one exact addition, so the pixels of a group need not wait for each other. Each
// lane of a register holds one pixel (the lanes in the order of the pixels in memory, whichever
// way the span walks), and every lane computes the same IEEE operations in the same order as
// DrawTexturedPixels does for its pixel (no fused multiply-add), so the bits are the same: the
// depth test and entry, u / w and v / w, the texel and its fractions, the two rows' truncated
// interpolations and the truncated column interpolation of each channel, and the light. Two
// exact rewritings: a truncation of a value known to lie within 0..255 is a rounding toward
// zero in double (the conversion to an integer and back gives the same), and a texel byte t
// becomes the double 2^52 + t by placing it in the low byte of that double's bit pattern, so
// that subtracting 2^52, or the pattern of another byte, gives t, or the difference, exactly.
//
// A group with a drawn pixel whose texel may not be an interior one (the texture's last column
// or row, outside it, or a coordinate of -0) is drawn by DrawTexturedPixels, and so are the
// last pixels of a span that fill no group, with the register handed over and back: the pixels
// are drawn in their order.
#pragma once

#if defined(RASTER_AVX2)

using raster::LoadEightBytes;

// The light as the lanes apply it: none, toward the light colour, toward black. Tone::Table is
// one of the last two: its table holds what they compute.
enum class LaneShade { None, Lit, Dark };

// Spans shorter than this are drawn pixel by pixel: a group's set-up would not pay.
constexpr int64_t kLaneSpanPixels = 8;

// The steps of a span's running values as the lanes take them (SteadyWalk).
struct LaneSteps {
    double z, u, v, w;
};

// True when the span can be drawn by the lanes: long enough, every running value's walk over
// its pixels a steady one, and every texel offset of the texture within int32.
inline bool LanesFit(const TriangleRaster& tri, const SpanWalk& s, bool divide, LaneSteps& steps) {
    if (s.count < kLaneSpanPixels) return false;
    const Texture& texture = tri.texture;
    const uint64_t storedRows = (static_cast<uint64_t>(texture.height) >> texture.rowShift) + 2;
    if (static_cast<uint64_t>(texture.stride) * storedRows >= (uint64_t{1} << 31)) return false;
    steps.w = 0.0;
    return SteadyWalk(s.z, s.dz, s.count, &steps.z) && SteadyWalk(s.u, s.du, s.count, &steps.u) &&
           SteadyWalk(s.v, s.dv, s.count, &steps.v) &&
           (!divide || SteadyWalk(s.w, s.dw, s.count, &steps.w));
}

// The four lanes of group 0 of a running value: walk index 3 - j in lane j when walking left,
// j when walking right. The lane of walk index 0 is start itself, as the walk's first value
// (start + 0 * step would turn a start of -0 into +0).
template <bool kForward>
inline __m256d FirstLanes(double start, double step) {
    const __m256d index = kForward ? _mm256_setr_pd(0.0, 1.0, 2.0, 3.0)
                                   : _mm256_setr_pd(3.0, 2.0, 1.0, 0.0);
    const __m256d first = _mm256_set1_pd(start);
    const __m256d lanes = _mm256_add_pd(first, _mm256_mul_pd(_mm256_set1_pd(step), index));
    return _mm256_blend_pd(lanes, first, kForward ? 1 : 8);
}

// The value of a steady walk at walk index `index` (the start itself at 0: see FirstLanes).
inline double WalkValue(double start, double step, int64_t index) {
    return index == 0 ? start : start + step * static_cast<double>(index);
}

inline __m256d TruncLanes(__m256d value) {
    return _mm256_round_pd(value, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// 2^52: its bit pattern with a byte t in the low byte is the double 2^52 + t.
constexpr double kByteBase = 4503599627370496.0;

// The shuffle that makes the double 2^52 + t of the byte t at `offset` of each pixel's eight
// bytes (pixels A and B in the low half of the register, C and D in the high half), taking the
// pattern's two upper bytes from bytes `base` and `base` + 1 of the pixel's eight.
inline __m256i BytePick(int32_t offset, int32_t base) {
    const char z = -1;
    const char t = static_cast<char>(offset), b = static_cast<char>(base);
    const __m128i half = _mm_setr_epi8(t, z, z, z, z, z, b, static_cast<char>(b + 1),
                                       static_cast<char>(8 + t), z, z, z, z, z,
                                       static_cast<char>(8 + b), static_cast<char>(9 + b));
    return _mm256_broadcastsi128_si256(half);
}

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

// Eight bytes at a and eight at b in one register, a first.
inline __m128i LoadTwoEights(const uint8_t* a, const uint8_t* b) {
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(LoadEightBytes(a)), reinterpret_cast<const double*>(b)));
}

// The shaded value of channel c of four interior texels, as int32 lanes. Upper row: p00 in bytes
// 0..2 of a pixel's eight, p10 in 3..5, the pattern's upper bytes put in 6 and 7. Lower row,
// read from two bytes before p01 (so no read passes p11's last byte): the pattern's upper bytes
// put in 0 and 1, p01 in 2..4, p11 in 5..7.
template <LaneShade kShade, int32_t c>
inline __m128i LaneChannel(const LaneShading& shading, __m256i upper, __m256i lower, __m256d fu,
                           __m256d fv) {
    const __m256d base = _mm256_set1_pd(kByteBase);
    const __m256d u00 = _mm256_castsi256_pd(_mm256_shuffle_epi8(upper, BytePick(c, 6)));
    const __m256d u10 = _mm256_castsi256_pd(_mm256_shuffle_epi8(upper, BytePick(3 + c, 6)));
    const __m256d u01 = _mm256_castsi256_pd(_mm256_shuffle_epi8(lower, BytePick(2 + c, 0)));
    const __m256d u11 = _mm256_castsi256_pd(_mm256_shuffle_epi8(lower, BytePick(5 + c, 0)));
    // a = trunc(p00 + (p10 - p00) * fu), b = trunc(p01 + (p11 - p01) * fu),
    // T = trunc(a + (b - a) * fv).
    const __m256d a = TruncLanes(_mm256_add_pd(_mm256_sub_pd(u00, base),
                                               _mm256_mul_pd(_mm256_sub_pd(u10, u00), fu)));
    const __m256d b = TruncLanes(_mm256_add_pd(_mm256_sub_pd(u01, base),
                                               _mm256_mul_pd(_mm256_sub_pd(u11, u01), fu)));
    __m256d t = _mm256_add_pd(a, _mm256_mul_pd(_mm256_sub_pd(b, a), fv));
    if (kShade != LaneShade::None) {
        t = TruncLanes(t);
        const __m256d shadeP = _mm256_set1_pd(shading.p);
        if (kShade == LaneShade::Lit) {
            t = _mm256_add_pd(
                t, _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(shading.light[c]), t), shadeP));
        } else {
            t = _mm256_sub_pd(t, _mm256_mul_pd(t, shadeP));
        }
    }
    return _mm256_cvttpd_epi32(t);
}

// What the first pass of DrawLanes keeps of a group of four pixels for the second.
struct LaneGroup {
    __m256d fu, fv;     // the texel fractions
    __m256d uf, vf;     // the texel coordinates, kept when `edge` is not 0
    int32_t offset[4];  // the texels' offsets in the texture
    uint8_t* pixel;     // the group's pixel lowest in memory
    int32_t drawn;      // bit j: the pixel of lane j passed the depth test
    int32_t white;      // bit j: the pixel of lane j lies on the outline
    int32_t edge;       // bit j: lane j is drawn with a texel in the texture's last column or row
    bool plain;         // every lane drawn, none on the outline or with such a texel
};

// The shaded colours of a group's four pixels, three bytes each in the order of the lanes.
template <LaneShade kShade>
inline __attribute__((always_inline)) __m128i ShadeGroup(const LaneShading& shading,
                                                          const LaneGroup& group) {
    const uint8_t* const bits = shading.bits;
    const uint8_t* const tA = bits + group.offset[0];
    const uint8_t* const tB = bits + group.offset[1];
    const uint8_t* const tC = bits + group.offset[2];
    const uint8_t* const tD = bits + group.offset[3];
    const ptrdiff_t lowerRow = shading.lowerRow;
    const __m256i pattern = _mm256_castpd_si256(_mm256_set1_pd(kByteBase));
    // The pattern's upper bytes into bytes 6, 7 of each upper eight and 0, 1 of each lower
    // eight (words 3 and 0 of each).
    const __m256i upper = _mm256_blend_epi16(
        _mm256_set_m128i(LoadTwoEights(tC, tD), LoadTwoEights(tA, tB)), pattern, 0x88);
    const __m256i lower = _mm256_blend_epi16(
        _mm256_set_m128i(LoadTwoEights(tC + lowerRow, tD + lowerRow),
                         LoadTwoEights(tA + lowerRow, tB + lowerRow)),
        _mm256_srli_epi64(pattern, 48), 0x11);
    const __m128i c0 = LaneChannel<kShade, 0>(shading, upper, lower, group.fu, group.fv);
    const __m128i c1 = LaneChannel<kShade, 1>(shading, upper, lower, group.fu, group.fv);
    const __m128i c2 = LaneChannel<kShade, 2>(shading, upper, lower, group.fu, group.fv);
    // Bytes c0 of lanes 0..3, c1 of lanes 0..3, c2 of lanes 0..3, then interleaved by lane.
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c2));
    return _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
}

// Bit j set for the lane of the pixel of walk index `index` when it lies in the group whose
// first pixel in walking order has walk index `first`.
template <bool kForward>
inline int32_t GroupBit(int64_t index, int64_t first) {
    const int64_t k = index - first;
    return k >= 0 && k < 4 ? 1 << (kForward ? k : 3 - k) : 0;
}

// The three bytes of lane j of a group's colours as the register's word (channel c in byte c).
inline int32_t LaneColour(const uint8_t colours[16], int32_t j) {
    return colours[3 * j] | colours[3 * j + 1] << 8 | colours[3 * j + 2] << 16;
}

// Groups of pixels the first pass of DrawLanes collects before the second shades them: enough
// for the processor to overlap the shading of several groups, whose texel reads then wait for
// nothing else.
constexpr int32_t kLaneChunk = 16;

// What the first pass of a span works with.
struct LaneSpan {
    __m256d nearer;          // the depth test's margin
    __m256d fastU, fastV;    // the interior texels' limits (Texture)
    __m256d width, height;   // the texture's
    __m128i stride;          // its bytes per row
    __m128i rowShift;        // the row divisor 1 or 2 as a shift
    float* depth;            // the span's first depth entry in walking order, or null
    uint8_t* pixel;          // its first pixel
    int64_t endA, endB;      // walk indices of the span's end pixels, which the outline marks
    bool outline, sectionEdgeRow;
};

// How the first pass leaves a group: nothing drawn, kept for the second pass, or drawn with a
// texel outside the texture (the register's colour), to be drawn pixel by pixel.
enum class GroupFate { Empty, Kept, Outside };

// The first pass of the group whose first pixel in walking order has walk index `first`, its
// running values in the lanes: the depth test, written where the group is kept; the texel
// coordinates, fractions and offsets. `live`: the lanes that are the group's (the others'
// pixels belong to the group before).
template <bool kDivide, bool kForward>
inline __attribute__((always_inline)) GroupFate FirstPass(const LaneSpan& span, int64_t first,
                                                          int32_t live, __m256d z, __m256d u,
                                                          __m256d v, __m256d w, LaneGroup& group) {
    // The group's pixel and depth entry lowest in memory.
    float* const depth = span.depth == nullptr
                             ? nullptr
                             : (kForward ? span.depth + first : span.depth - (first + 3));
    __m256d pass = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
    if (live != 15) {
        pass = _mm256_castsi256_pd(_mm256_setr_epi64x(-(live & 1), -(live >> 1 & 1),
                                                      -(live >> 2 & 1), -(live >> 3 & 1)));
    }
    __m128 stored = _mm_setzero_ps();
    if (depth != nullptr) {
        // Drawn where the entry does not lie within 0.01 of z or nearer (or is not a number).
        stored = _mm_loadu_ps(depth);
        pass = _mm256_and_pd(pass, _mm256_cmp_pd(_mm256_cvtps_pd(stored),
                                                 _mm256_add_pd(z, span.nearer), _CMP_NLE_UQ));
    }
    const int32_t drawn = _mm256_movemask_pd(pass);
    if (drawn == 0) return GroupFate::Empty;
    const __m256d uf = kDivide ? _mm256_div_pd(u, w) : u;
    const __m256d vf = kDivide ? _mm256_div_pd(v, w) : v;
    // Interior: 0 <= uf < fastU and 0 <= vf < fastV; inside the texture: 0 <= uf < width and
    // 0 <= vf < height. Both here without a sign bit, so that a coordinate of -0 goes the way
    // of the texels outside.
    const int32_t negative = _mm256_movemask_pd(_mm256_or_pd(uf, vf));
    const int32_t interior = _mm256_movemask_pd(_mm256_and_pd(
        _mm256_cmp_pd(uf, span.fastU, _CMP_LT_OQ), _mm256_cmp_pd(vf, span.fastV, _CMP_LT_OQ))) &
        ~negative;
    if ((drawn & ~interior) != 0) {
        const int32_t inside = _mm256_movemask_pd(_mm256_and_pd(
            _mm256_cmp_pd(uf, span.width, _CMP_LT_OQ), _mm256_cmp_pd(vf, span.height, _CMP_LT_OQ))) &
            ~negative;
        if ((drawn & ~inside) != 0) return GroupFate::Outside;
    }
    group.edge = drawn & ~interior;
    __m256d ufd = uf, vfd = vf;
    if (depth != nullptr && drawn == 15) {
        _mm_storeu_ps(depth, _mm256_cvtpd_ps(z));
    } else if (depth != nullptr) {
        // The drawn lanes' entries take z, the others keep theirs.
        const __m128 passWords =
            _mm_shuffle_ps(_mm256_castps256_ps128(_mm256_castpd_ps(pass)),
                           _mm256_extractf128_ps(_mm256_castpd_ps(pass), 1), _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(depth, _mm_blendv_ps(stored, _mm256_cvtpd_ps(z), passWords));
    }
    if (drawn != 15 || group.edge != 0) {
        // Lanes not drawn, and lanes of a texel at the last column or row (which are shaded
        // apart), sample texel (0, 0), which an interior texel's texture has.
        const __m256d sampled = _mm256_andnot_pd(
            _mm256_castsi256_pd(_mm256_setr_epi64x(-(group.edge & 1), -(group.edge >> 1 & 1),
                                                   -(group.edge >> 2 & 1), -(group.edge >> 3 & 1))),
            pass);
        ufd = _mm256_and_pd(uf, sampled);
        vfd = _mm256_and_pd(vf, sampled);
        group.uf = uf;
        group.vf = vf;
    }
    const __m256d tuf = TruncLanes(ufd), tvf = TruncLanes(vfd);
    group.fu = _mm256_sub_pd(ufd, tuf);
    group.fv = _mm256_sub_pd(vfd, tvf);
    const __m128i tu = _mm256_cvttpd_epi32(tuf), tv = _mm256_cvttpd_epi32(tvf);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(group.offset),
                     _mm_add_epi32(_mm_mullo_epi32(_mm_srl_epi32(tv, span.rowShift), span.stride),
                                   _mm_add_epi32(tu, _mm_add_epi32(tu, tu))));
    group.pixel = kForward ? span.pixel + 3 * first : span.pixel - 3 * (first + 3);
    group.drawn = drawn;
    group.white = span.outline ? (span.sectionEdgeRow ? 15
                                                      : GroupBit<kForward>(span.endA, first) |
                                                            GroupBit<kForward>(span.endB, first))
                               : 0;
    group.plain = drawn == 15 && (group.white | group.edge) == 0;
    return GroupFate::Kept;
}

// The second pass of a group: its colours written, and the register's word of its pixel drawn
// last in walking order.
template <LaneShade kShade, bool kForward>
inline __attribute__((always_inline)) int32_t SecondPass(const LaneShading& shading,
                                                         const Texture& texture, const Light& light,
                                                         const LaneGroup& group) {
    __m128i colours = ShadeGroup<kShade>(shading, group);
    if (group.plain) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(group.pixel), colours);
        const int32_t rest = _mm_extract_epi32(colours, 2);
        std::memcpy(group.pixel + 8, &rest, sizeof rest);
        return kForward ? static_cast<int32_t>(static_cast<uint32_t>(rest) >> 8)
                        : _mm_cvtsi128_si32(colours) & 0x00FFFFFF;
    }
    uint8_t bytes[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), colours);
    if (group.edge != 0) {
        // Texels of the last column or row: the pixel-by-pixel shading (inside the texture,
        // so it neither reads nor needs the register).
        double uf[4], vf[4];
        _mm256_storeu_pd(uf, group.uf);
        _mm256_storeu_pd(vf, group.vf);
        for (int32_t j = 0; j < 4; ++j) {
            if ((group.edge >> j & 1) == 0) continue;
            ColourRegister texel{};
            ShadeTexel(texture, light, uf[j], vf[j], 3, texel);
            std::memcpy(bytes + 3 * j, texel.channel, 3);
        }
    }
    for (int32_t j = 0; j < 4; ++j) {
        if ((group.drawn >> j & 1) == 0) continue;
        uint8_t* const at = group.pixel + 3 * j;
        if ((group.white >> j & 1) != 0) {
            at[0] = at[1] = at[2] = 255;
        } else {
            at[0] = bytes[3 * j];
            at[1] = bytes[3 * j + 1];
            at[2] = bytes[3 * j + 2];
        }
    }
    // The register: the lane drawn last in walking order.
    const uint32_t drawn = static_cast<uint32_t>(group.drawn);
    return LaneColour(bytes, kForward ? 31 - __builtin_clz(drawn) : __builtin_ctz(drawn));
}

template <Fill kFill, Tone kTone, LaneShade kShade, bool kForward>
void DrawLanes(TriangleRaster& tri, const SpanWalk& s, const LaneSteps& steps,
               bool sectionEdgeRow) {
    constexpr bool kDivide = kFill == Fill::Texture;
    const Texture& texture = tri.texture;
    const Light& light = tri.light;
    __m256d z = FirstLanes<kForward>(s.z, steps.z);
    __m256d u = FirstLanes<kForward>(s.u, steps.u);
    __m256d v = FirstLanes<kForward>(s.v, steps.v);
    __m256d w = kDivide ? FirstLanes<kForward>(s.w, steps.w) : _mm256_set1_pd(1.0);
    // Four steps at once: exact, as every value of the walk is.
    const __m256d dz = _mm256_set1_pd(4.0 * steps.z), du = _mm256_set1_pd(4.0 * steps.u);
    const __m256d dv = _mm256_set1_pd(4.0 * steps.v), dw = _mm256_set1_pd(4.0 * steps.w);
    LaneSpan span;
    span.nearer = _mm256_set1_pd(0.01);
    span.fastU = _mm256_set1_pd(texture.fastU);
    span.fastV = _mm256_set1_pd(texture.fastV);
    span.width = _mm256_set1_pd(static_cast<double>(texture.width));
    span.height = _mm256_set1_pd(static_cast<double>(texture.height));
    span.stride = _mm_set1_epi32(static_cast<int32_t>(texture.stride));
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
    const int64_t groups = s.count / 4;
    // The last pixels that fill no group of their own are the live lanes of a group ending
    // with the span's last pixel.
    const int32_t rest = static_cast<int32_t>(s.count - 4 * groups);
    const int32_t tailLive = kForward ? (15 << (4 - rest)) & 15 : 15 >> (4 - rest);
    LaneGroup chunk[kLaneChunk];
    int64_t g = 0;
    bool tail = rest > 0;
    while (g < groups || tail) {
        // First pass: up to kLaneChunk groups, up to the first with a texel outside.
        int32_t n = 0;
        GroupFate fate = GroupFate::Empty;
        for (; g < groups && n < kLaneChunk; ++g) {
            fate = FirstPass<kDivide, kForward>(span, 4 * g, 15, z, u, v, w, chunk[n]);
            if (fate == GroupFate::Outside) break;
            if (fate == GroupFate::Kept) ++n;
            z = _mm256_add_pd(z, dz);
            u = _mm256_add_pd(u, du);
            v = _mm256_add_pd(v, dv);
            if (kDivide) w = _mm256_add_pd(w, dw);
        }
        int64_t outsideFirst = 4 * g;
        int32_t outsideLive = 15;
        if (g == groups && tail && fate != GroupFate::Outside && n < kLaneChunk) {
            // The values of the group ending with the last pixel, from the lanes of the walk
            // index 4 below the next group's (exact, as every value of the walk is).
            const int64_t first = s.count - 4;
            const __m256d back = _mm256_set1_pd(static_cast<double>(4 * groups - first));
            const __m256d tz = _mm256_sub_pd(z, _mm256_mul_pd(back, _mm256_set1_pd(steps.z)));
            const __m256d tu = _mm256_sub_pd(u, _mm256_mul_pd(back, _mm256_set1_pd(steps.u)));
            const __m256d tv = _mm256_sub_pd(v, _mm256_mul_pd(back, _mm256_set1_pd(steps.v)));
            const __m256d tw =
                kDivide ? _mm256_sub_pd(w, _mm256_mul_pd(back, _mm256_set1_pd(steps.w))) : w;
            fate = FirstPass<kDivide, kForward>(span, first, tailLive, tz, tu, tv, tw, chunk[n]);
            if (fate == GroupFate::Kept) ++n;
            if (fate != GroupFate::Outside) tail = false;
            outsideFirst = first;
            outsideLive = tailLive;
        }
        // Second pass: the groups' colours.
        for (int32_t k = 0; k < n; ++k) {
            last = SecondPass<kShade, kForward>(shading, texture, light, chunk[k]);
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
            const int64_t from = outsideLive == 15 ? outsideFirst : 4 * groups;
            DrawTexturedPixels<kFill, kTone, 3>(
                tri, s, from, outsideFirst + 4, WalkValue(s.z, steps.z, from),
                _mm_set_pd(WalkValue(s.v, steps.v, from), WalkValue(s.u, steps.u, from)),
                kDivide ? WalkValue(s.w, steps.w, from) : 1.0, sectionEdgeRow);
            std::memcpy(&last, colour.channel, sizeof last);
            if (outsideLive == 15) {
                z = _mm256_add_pd(z, dz);
                u = _mm256_add_pd(u, du);
                v = _mm256_add_pd(v, dv);
                if (kDivide) w = _mm256_add_pd(w, dw);
                ++g;
            } else {
                tail = false;
            }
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
        DrawLanes<kFill, kTone, kShade, true>(tri, s, steps, sectionEdgeRow);
    } else {
        DrawLanes<kFill, kTone, kShade, false>(tri, s, steps, sectionEdgeRow);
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

#endif  // RASTER_AVX2
