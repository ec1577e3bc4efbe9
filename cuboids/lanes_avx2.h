// The lane layer of the AVX2 copy's textured spans (span_lanes.h): four pixels a group, one
// double lane each. Part of triangle_raster_body.h, included inside its namespace (the
// intrinsics' header is included by the AVX2 file before the body).
#pragma once

struct Avx2Lanes {
    static constexpr int32_t kWidth = 4;
    static constexpr int32_t kAll = 15;
    using Doubles = __m256d;
    using Floats = __m128;    // a group's depth entries
    using Ints = __m128i;     // an int32 a lane
    using Bytes = __m256i;    // eight texture bytes a lane, pixels 0 and 1 in the low half
    using Colours = __m128i;  // three bytes a lane, in the order of the lanes

    static Doubles Set(double value) { return _mm256_set1_pd(value); }
    static Doubles Add(Doubles a, Doubles b) { return _mm256_add_pd(a, b); }
    static Doubles Sub(Doubles a, Doubles b) { return _mm256_sub_pd(a, b); }
    static Doubles Mul(Doubles a, Doubles b) { return _mm256_mul_pd(a, b); }
    static Doubles Div(Doubles a, Doubles b) { return _mm256_div_pd(a, b); }
    static Doubles Trunc(Doubles value) {
        return _mm256_round_pd(value, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    }
    // Lane j's walk index in group 0: j walking right, 3 - j walking left.
    static Doubles Index(bool forward) {
        return forward ? _mm256_setr_pd(0.0, 1.0, 2.0, 3.0) : _mm256_setr_pd(3.0, 2.0, 1.0, 0.0);
    }
    // lanes with the lane of walk index 0 replaced by first.
    static Doubles WithFirst(Doubles lanes, double first, bool forward) {
        return forward ? _mm256_blend_pd(lanes, _mm256_set1_pd(first), 1)
                       : _mm256_blend_pd(lanes, _mm256_set1_pd(first), 8);
    }
    static double Lane(Doubles lanes, int32_t j) {
        double values[kWidth];
        _mm256_storeu_pd(values, lanes);
        return values[j];
    }
    static void Store(double* out, Doubles lanes) { _mm256_storeu_pd(out, lanes); }
    // value in the lanes set in `lanes`, 0 in the others.
    static Doubles Keep(Doubles value, int32_t lanes) {
        return _mm256_and_pd(value, _mm256_castsi256_pd(_mm256_setr_epi64x(
                                        -(lanes & 1), -(lanes >> 1 & 1), -(lanes >> 2 & 1),
                                        -(lanes >> 3 & 1))));
    }
    // Lanes where a < b (false for not a number).
    static int32_t Below(Doubles a, Doubles b) {
        return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LT_OQ));
    }
    // Lanes where a <= b, a >= b (false for not a number).
    static int32_t AtMost(Doubles a, Doubles b) {
        return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ));
    }
    static int32_t AtLeast(Doubles a, Doubles b) {
        return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_GE_OQ));
    }
    // Lanes where a or b has its sign bit set.
    static int32_t Signs(Doubles a, Doubles b) { return _mm256_movemask_pd(_mm256_or_pd(a, b)); }

    static Floats LoadDepth(const float* entries) { return _mm_loadu_ps(entries); }
    // The entries of the lanes set in `lanes`; the others are not read (0).
    static Floats LoadDepthLanes(const float* entries, int32_t lanes) {
        return _mm_maskload_ps(entries, LaneWords(lanes));
    }
    // Lanes whose entry does not lie at or below limit (or is not a number, or limit is not).
    static int32_t Beyond(Floats entries, Doubles limit) {
        return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_cvtps_pd(entries), limit, _CMP_NLE_UQ));
    }
    // The entries of the lanes set in `drawn` take z; the others keep theirs, and those not
    // set in `live` are not written.
    static void StoreDepth(float* out, Doubles z, Floats entries, int32_t drawn, int32_t live) {
        const __m128 nearest = _mm256_cvtpd_ps(z);
        if (drawn == kAll) {
            _mm_storeu_ps(out, nearest);
        } else if (live == kAll) {
            _mm_storeu_ps(out, _mm_blendv_ps(entries, nearest, _mm_castsi128_ps(LaneWords(drawn))));
        } else {
            _mm_maskstore_ps(out, LaneWords(drawn), nearest);
        }
    }
    // All bits set in the int32 lanes set in `lanes`.
    static __m128i LaneWords(int32_t lanes) {
        return _mm_setr_epi32(-(lanes & 1), -(lanes >> 1 & 1), -(lanes >> 2 & 1), -(lanes >> 3 & 1));
    }

    // Offsets (tv >> rowShift) * stride + 3 * tu of whole, non-negative tu and tv.
    static void Offsets(Doubles tu, Doubles tv, __m128i rowShift, int32_t stride, int32_t* out) {
        const __m128i u = _mm256_cvttpd_epi32(tu), v = _mm256_cvttpd_epi32(tv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi32(_mm_mullo_epi32(_mm_srl_epi32(v, rowShift), _mm_set1_epi32(stride)),
                                       _mm_add_epi32(u, _mm_add_epi32(u, u))));
    }

    // The eight bytes at bits + offset[j] + shift of each lane j, the bytes base and base + 1
    // of each replaced by the two upper bytes of pattern (a double's bit pattern).
    template <int32_t kBase>
    static Bytes Rows(const uint8_t* bits, const int32_t* offset, ptrdiff_t shift, double pattern) {
        const uint8_t* const p = bits + shift;
        const __m256i rows = _mm256_set_m128i(raster::LoadTwoEights(p + offset[2], p + offset[3]),
                                              raster::LoadTwoEights(p + offset[0], p + offset[1]));
        const __m256i upper = _mm256_castpd_si256(_mm256_set1_pd(pattern));
        return kBase == 6 ? _mm256_blend_epi16(rows, upper, 0x88)
                          : _mm256_blend_epi16(rows, _mm256_srli_epi64(upper, 48), 0x11);
    }
    // Each lane's double whose bit pattern has byte kOffset of the lane's eight in its low byte,
    // bytes kBase and kBase + 1 in its two upper bytes, zeros between.
    template <int32_t kOffset, int32_t kBase>
    static Doubles Pick(Bytes bytes) {
        const char z = -1, t = kOffset, b = kBase;
        return _mm256_castsi256_pd(_mm256_shuffle_epi8(
            bytes, _mm256_setr_epi8(t, z, z, z, z, z, b, b + 1, t + 8, z, z, z, z, z, b + 8, b + 9,
                                    t, z, z, z, z, z, b, b + 1, t + 8, z, z, z, z, z, b + 8, b + 9)));
    }

    // Whole values in int32 range as int32 lanes, truncated.
    static Ints ToInts(Doubles value) { return _mm256_cvttpd_epi32(value); }
    // Channels 0..2 of each lane (each 0..255) as three bytes a lane.
    static Colours Pack(Ints c0, Ints c1, Ints c2) {
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c2));
        return _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
    }
    // The twelve bytes of every lane at out.
    static void StoreAll(uint8_t* out, Colours colours) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), colours);
        const int32_t rest = _mm_extract_epi32(colours, 2);
        std::memcpy(out + 8, &rest, sizeof rest);
    }
    // The register's word (channel c in byte c) of the last lane in walking order.
    static int32_t LastLane(Colours colours, bool forward) {
        return forward ? static_cast<int32_t>(static_cast<uint32_t>(_mm_extract_epi32(colours, 2)) >> 8)
                       : _mm_cvtsi128_si32(colours) & 0x00FFFFFF;
    }
    static void Store(uint8_t* out, Colours colours) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), colours);
    }
    // The three bytes of each lane j set in `drawn` at out + 3 * j: from bytes, or 255 where
    // the lane is set in `white` too.
    static void StoreLanes(uint8_t* out, const uint8_t* bytes, int32_t drawn, int32_t white) {
        for (int32_t j = 0; j < kWidth; ++j) {
            if ((drawn >> j & 1) == 0) continue;
            uint8_t* const at = out + 3 * j;
            if ((white >> j & 1) != 0) {
                at[0] = at[1] = at[2] = 255;
            } else {
                at[0] = bytes[3 * j];
                at[1] = bytes[3 * j + 1];
                at[2] = bytes[3 * j + 2];
            }
        }
    }
};
