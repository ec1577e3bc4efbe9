// The weights, and the plain form of the blend for builds without SSE2; the vector forms are
// in byte_blend_body.h.
#include "byte_blend.h"

#include <cmath>
#include <cstring>

#include "marbles_vector_code.h"

ByteBlend PrepareByteBlend(float weight) {
    ByteBlend blend{false, 0, 0, 0};
    if (weight == 0.0f) {
        blend.exact = true;
        return blend;
    }
    // Written as a negated range test so that a NaN weight also leaves here with exact false.
    if (!(weight >= 0x1p-22f && weight < 1.0f)) return blend;
    int exponent = 0;
    const double fraction = std::frexp(static_cast<double>(weight), &exponent);  // 0.5 <= f < 1
    // A float carries at most 24 significant bits, so the product is whole: 0.75 gives 0xC00000,
    // kept as high 0xC0, low 0 and extraShift 0.
    const uint32_t multiplier = static_cast<uint32_t>(std::ldexp(fraction, 24));  // exact
    blend.exact = true;
    blend.high = static_cast<uint16_t>(multiplier >> 16);
    blend.low = static_cast<uint16_t>(multiplier & 0xFFFF);
    blend.extraShift = -exponent;  // 0 .. 21
    return blend;
}

#if !defined(__SSE2__)

namespace {

// a + floor((b - a) * w) for one byte pair: d * multiplier stays below 2^32.
uint8_t BlendByte(const ByteBlend& blend, uint32_t a, uint32_t b) {
    const uint64_t multiplier = uint64_t{blend.high} << 16 | blend.low;
    // Reaches 45, so the products must be held in 64 bits.
    const int32_t shift = 24 + blend.extraShift;
    if (b >= a) return static_cast<uint8_t>(a + (((b - a) * multiplier) >> shift));
    const uint64_t product = (a - b) * multiplier;
    // The floor of a negative step is minus the ceiling of its size: from 10 to 5 at 0.75 the step
    // 3.75 counts as 4, giving 6.
    const uint64_t ceiling = (product >> shift) + ((product & ((uint64_t{1} << shift) - 1)) != 0);
    return static_cast<uint8_t>(a - ceiling);
}

}  // namespace

#endif

void BlendBytes(const ByteBlend& blend, const uint8_t* from, const uint8_t* to, uint8_t* out,
                size_t count) {
#if defined(__SSE2__)
    ActiveMarblesCode().blendBytes(blend, from, to, out, count);
#else
    for (size_t k = 0; k < count; ++k) out[k] = BlendByte(blend, from[k], to[k]);
#endif
}

void ScaleBytes(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t count) {
    size_t k = 0;
#if defined(__SSE2__)
    k = ActiveMarblesCode().scaleBlocks(blend, in, out, count);
#endif
    const uint64_t multiplier = uint64_t{blend.high} << 16 | blend.low;
    const int32_t shift = 24 + blend.extraShift;
    // Finishes the tail after the last whole vector block, or does the whole run without SSE2. A
    // blend up from 0 has no falling case, so the plain shift is enough.
    for (; k < count; ++k) out[k] = static_cast<uint8_t>((in[k] * multiplier) >> shift);
}
