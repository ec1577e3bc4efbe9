// The lane layer of the AVX-512 copy's textured spans (span_lanes.h): eight pixels a group,
// one double lane each, lane masks in opmask registers (and BMI2's bit deposit, which every
// processor with AVX-512 has). Part of triangle_raster_body.h,
// included inside its namespace (the intrinsics' header is included by the AVX-512 file
// before the body).
#pragma once

struct Avx512Lanes {
    static constexpr int32_t kWidth = 8;
    static constexpr int32_t kAll = 255;
    using Doubles = __m512d;
    using Floats = __m256;    // a group's depth entries
    using Ints = __m256i;     // an int32 a lane
    using Bytes = __m512i;    // eight texture bytes a lane, two lanes a 128-bit quarter
    using Colours = __m256i;  // three bytes a lane, in the order of the lanes

    static Doubles Set(double value) { return _mm512_set1_pd(value); }
    static Doubles Add(Doubles a, Doubles b) { return _mm512_add_pd(a, b); }
    static Doubles Sub(Doubles a, Doubles b) { return _mm512_sub_pd(a, b); }
    static Doubles Mul(Doubles a, Doubles b) { return _mm512_mul_pd(a, b); }
    static Doubles Div(Doubles a, Doubles b) { return _mm512_div_pd(a, b); }
    static Doubles Trunc(Doubles value) {
        return _mm512_roundscale_pd(value, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    }
    // Lane j's walk index in group 0: j walking right, 7 - j walking left.
    static Doubles Index(bool forward) {
        return forward ? _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0)
                       : _mm512_setr_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0);
    }
    // lanes with the lane of walk index 0 replaced by first.
    static Doubles WithFirst(Doubles lanes, double first, bool forward) {
        return _mm512_mask_blend_pd(forward ? 0x01 : 0x80, lanes, _mm512_set1_pd(first));
    }
    static void Store(double* out, Doubles lanes) { _mm512_storeu_pd(out, lanes); }
    // value in the lanes set in `lanes`, 0 in the others.
    static Doubles Keep(Doubles value, int32_t lanes) {
        return _mm512_maskz_mov_pd(static_cast<__mmask8>(lanes), value);
    }
    // Lanes where a < b (false for not a number).
    static int32_t Below(Doubles a, Doubles b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    // Lanes where a <= b, a >= b (false for not a number).
    static int32_t AtMost(Doubles a, Doubles b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    static int32_t AtLeast(Doubles a, Doubles b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    // Lanes where a or b has its sign bit set.
    static int32_t Signs(Doubles a, Doubles b) {
        return _mm512_movepi64_mask(_mm512_castpd_si512(_mm512_or_pd(a, b)));
    }

    static Floats LoadDepth(const float* entries) { return _mm256_loadu_ps(entries); }
    // The entries of the lanes set in `lanes`; the others are not read (0).
    static Floats LoadDepthLanes(const float* entries, int32_t lanes) {
        return _mm256_maskz_loadu_ps(static_cast<__mmask8>(lanes), entries);
    }
    // Lanes whose entry does not lie at or below limit (or is not a number, or limit is not).
    static int32_t Beyond(Floats entries, Doubles limit) {
        return _mm512_cmp_pd_mask(_mm512_cvtps_pd(entries), limit, _CMP_NLE_UQ);
    }
    // The entries of the lanes set in `drawn` take z, the others are not written.
    static void StoreDepth(float* out, Doubles z, Floats, int32_t drawn, int32_t) {
        _mm256_mask_storeu_ps(out, static_cast<__mmask8>(drawn), _mm512_cvtpd_ps(z));
    }

    // Offsets (tv >> rowShift) * stride + 3 * tu of whole, non-negative tu and tv.
    static void Offsets(Doubles tu, Doubles tv, __m128i rowShift, int32_t stride, int32_t* out) {
        const __m256i u = _mm512_cvttpd_epi32(tu), v = _mm512_cvttpd_epi32(tv);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out),
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srl_epi32(v, rowShift), _mm256_set1_epi32(stride)),
                             _mm256_add_epi32(u, _mm256_add_epi32(u, u))));
    }

    // The eight bytes at bits + offset[j] + shift of each lane j, the bytes base and base + 1
    // of each replaced by the two upper bytes of pattern (a double's bit pattern).
    template <int32_t kBase>
    static Bytes Rows(const uint8_t* bits, const int32_t* offset, ptrdiff_t shift, double pattern) {
        const uint8_t* const p = bits + shift;
        const __m256i low = _mm256_set_m128i(raster::LoadTwoEights(p + offset[2], p + offset[3]),
                                             raster::LoadTwoEights(p + offset[0], p + offset[1]));
        const __m256i high = _mm256_set_m128i(raster::LoadTwoEights(p + offset[6], p + offset[7]),
                                              raster::LoadTwoEights(p + offset[4], p + offset[5]));
        const __m512i rows = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
        const __m512i upper = _mm512_castpd_si512(_mm512_set1_pd(pattern));
        return kBase == 6 ? _mm512_mask_blend_epi16(0x88888888u, rows, upper)
                          : _mm512_mask_blend_epi16(0x11111111u, rows, _mm512_srli_epi64(upper, 48));
    }
    // Each lane's double whose bit pattern has byte kOffset of the lane's eight in its low byte,
    // bytes kBase and kBase + 1 in its two upper bytes, zeros between.
    template <int32_t kOffset, int32_t kBase>
    static Doubles Pick(Bytes bytes) {
        const char z = -1, t = kOffset, b = kBase;
        const __m128i pick = _mm_setr_epi8(t, z, z, z, z, z, b, b + 1, t + 8, z, z, z, z, z,
                                           b + 8, b + 9);
        return _mm512_castsi512_pd(_mm512_shuffle_epi8(bytes, _mm512_broadcast_i32x4(pick)));
    }

    // Whole values in int32 range as int32 lanes, truncated.
    static Ints ToInts(Doubles value) { return _mm512_cvttpd_epi32(value); }
    // Channels 0..2 of each lane (each 0..255) as three bytes a lane: each half of four lanes
    // packed as the AVX2 layer packs its group, the two twelve-byte runs then put together.
    static Colours Pack(Ints c0, Ints c1, Ints c2) {
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(c0, c1), _mm256_packs_epi32(c2, c2));
        const __m256i runs = _mm256_shuffle_epi8(
            bytes, _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,
                                    0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
        return _mm256_permutevar8x32_epi32(runs, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    }
    // The 24 bytes of every lane at out.
    static void StoreAll(uint8_t* out, Colours colours) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(colours));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(colours, 1));
    }
    // The register's word (channel c in byte c) of the last lane in walking order.
    static int32_t LastLane(Colours colours, bool forward) {
        return forward ? static_cast<int32_t>(static_cast<uint32_t>(_mm256_extract_epi32(colours, 5)) >> 8)
                       : _mm256_cvtsi256_si32(colours) & 0x00FFFFFF;
    }
    static void Store(uint8_t* out, Colours colours) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), colours);
    }
    // The three bytes of each lane j set in `drawn` at out + 3 * j: from bytes, or 255 where
    // the lane is set in `white` too. Two byte-masked stores, each lane's bit spread over its
    // three bytes.
    static void StoreLanes(uint8_t* out, const uint8_t* bytes, int32_t drawn, int32_t white) {
        const uint32_t colourBytes = _pdep_u32(static_cast<uint32_t>(drawn & ~white), 0x249249u) * 7u;
        const uint32_t whiteBytes = _pdep_u32(static_cast<uint32_t>(drawn & white), 0x249249u) * 7u;
        _mm256_mask_storeu_epi8(out, colourBytes,
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
        if (whiteBytes != 0) _mm256_mask_storeu_epi8(out, whiteBytes, _mm256_set1_epi8(-1));
    }
};
