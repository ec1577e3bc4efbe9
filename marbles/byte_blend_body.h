// The vector forms of BlendBytes and ScaleBytes, written over the byte lanes of marble_lanes.h:
// blocks of WideBytes, then blocks of 16. Part of marbles_vector_body.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_blend.h"
#include "marble_lanes.h"

namespace {

template <class L>
struct BlendConstants {
    typename L::V high, low, restMask;
    __m128i shift;  // of upper
};

template <class L>
BlendConstants<L> MakeBlendConstants(const ByteBlend& blend) {
    const int32_t shift = 8 + blend.extraShift;
    return {L::Splat16(blend.high), L::Splat16(blend.low),
            L::Splat16(static_cast<uint16_t>(shift >= 16 ? 0xFFFF : (1u << shift) - 1)),
            _mm_cvtsi32_si128(shift)};
}

// d * high + floor(d * low / 2^16) for 16-bit lanes d below 256: below 2^16, and
// floor(d * m / 2^16) for the multiplier m = high * 2^16 + low.
template <class L>
typename L::V UpperProduct(typename L::V d, typename L::V high, typename L::V low) {
    return L::Add16(L::MulLow16(d, high), L::MulHigh16(d, low));
}

// The blend of 16-bit lanes holding bytes. With d = |b - a| and m the multiplier,
// d * m = (d * high + floor(d * low / 2^16)) * 2^16 + (d * low mod 2^16), where the first
// factor (called upper) stays below 2^16. The quotient by 2^(24 + extra) is upper shifted by
// 8 + extra, and the remainder is zero when the low product and the bits of upper below that
// shift are. A falling lane (b < a) steps down by the ceiling: one more when a remainder is left.
template <class L>
typename L::V BlendLanes(typename L::V a, typename L::V b, const BlendConstants<L>& c) {
    const typename L::V zero = L::Zero();
    const typename L::V up = L::SubSaturated16(b, a);
    const typename L::V distance = L::Or(up, L::SubSaturated16(a, b));
    const typename L::V falling = L::Equal16(up, zero);  // all ones where b <= a
    const typename L::V lowProduct = L::MulLow16(distance, c.low);
    const typename L::V upper = UpperProduct<L>(distance, c.high, c.low);
    const typename L::V quotient = L::ShiftRight16(upper, c.shift);
    const typename L::V rest = L::Or(lowProduct, L::And(upper, c.restMask));
    const typename L::V inexact = L::AndNot(L::Equal16(rest, zero), falling);
    const typename L::V step = L::Sub16(quotient, inexact);  // inexact lanes are -1
    // a + step where rising, a - step where falling (falling lanes are -1: x ^ -1 + 1 = -x).
    return L::Sub16(L::Add16(a, L::Xor(step, falling)), falling);
}

template <class L>
typename L::V BlendBlock(typename L::V a, typename L::V b, const BlendConstants<L>& c) {
    return L::Narrow(BlendLanes<L>(L::WidenLow(a), L::WidenLow(b), c),
                     BlendLanes<L>(L::WidenHigh(a), L::WidenHigh(b), c));
}

// A run of at least L::kCount bytes. The last block is blended first, from the inputs as they
// are, and stored last: the blocks before may overlap it and store the same bytes there.
template <class L>
void BlendRun(const ByteBlend& blend, const uint8_t* from, const uint8_t* to, uint8_t* out,
              size_t count) {
    const BlendConstants<L> c = MakeBlendConstants<L>(blend);
    const size_t lastBlock = count - L::kCount;
    const typename L::V last = BlendBlock<L>(L::Load(from + lastBlock), L::Load(to + lastBlock), c);
    for (size_t k = 0; k < lastBlock; k += L::kCount) {
        L::Store(out + k, BlendBlock<L>(L::Load(from + k), L::Load(to + k), c));
    }
    L::Store(out + lastBlock, last);
}

void BlendBytesOnThisPath(const ByteBlend& blend, const uint8_t* from, const uint8_t* to,
                          uint8_t* out, size_t count) {
    if (count < ByteBlock16::kCount) {  // through a block of 16 bytes
        alignas(16) uint8_t a[16] = {}, b[16] = {}, result[16];
        std::memcpy(a, from, count);
        std::memcpy(b, to, count);
        ByteBlock16::Store(result, BlendBlock<ByteBlock16>(ByteBlock16::Load(a), ByteBlock16::Load(b),
                                                           MakeBlendConstants<ByteBlock16>(blend)));
        std::memcpy(out, result, count);
    } else if (count < MiddleBytes::kCount) {
        BlendRun<ByteBlock16>(blend, from, to, out, count);
    } else if (count < WideBytes::kCount) {
        BlendRun<MiddleBytes>(blend, from, to, out, count);
    } else {
        BlendRun<WideBytes>(blend, from, to, out, count);
    }
}

// Whole blocks of L::kCount bytes from byte k on; returns the first byte not done.
template <class L>
size_t ScaleBlocks(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t k, size_t count) {
    const typename L::V high = L::Splat16(blend.high), low = L::Splat16(blend.low);
    const __m128i upperShift = _mm_cvtsi32_si128(8 + blend.extraShift);
    for (; k + L::kCount <= count; k += L::kCount) {
        const typename L::V bytes = L::Load(in + k);
        L::Store(out + k,
                 L::Narrow(L::ShiftRight16(UpperProduct<L>(L::WidenLow(bytes), high, low), upperShift),
                           L::ShiftRight16(UpperProduct<L>(L::WidenHigh(bytes), high, low), upperShift)));
    }
    return k;
}

// ScaleBytes over the whole 16-byte blocks of the run; returns how many bytes it did.
size_t ScaleBlocksOnThisPath(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t count) {
    const size_t k = ScaleBlocks<WideBytes>(blend, in, out, 0, count);
    return ScaleBlocks<ByteBlock16>(blend, in, out, k, count);
}

}  // namespace
