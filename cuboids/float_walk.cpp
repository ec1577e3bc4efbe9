#include "float_walk.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// 2^exponent for an exponent in the range of normal doubles.
double PowerOfTwo(int32_t exponent) {
    const uint64_t bits = static_cast<uint64_t>(exponent + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The significands of the binade's floats in units of its last bit: 2^23 (its power of two)
// up to the next power of two, 2^24, which is where the next binade starts.
constexpr int64_t kSignificandLow = int64_t{1} << 23;
constexpr int64_t kSignificandHigh = int64_t{1} << 24;

// Additions that can be passed over at once from a normal, finite value with significand
// `significand` (sign dropped) when each adds `units` (not 0) of its binade's last bit to the
// significand: the sums must keep the significand in low..high. The quotient of numbers below
// 2^31 is taken in double, whose rounding cannot carry it across a whole number.
int64_t StepsInside(int64_t significand, int64_t units, int64_t low, int64_t high) {
    const int64_t room = units > 0 ? high - significand : significand - low;
    if (room <= 0) return 0;
    return static_cast<int64_t>(static_cast<double>(room) /
                                static_cast<double>(units > 0 ? units : -units));
}

}  // namespace

float RepeatedFloatSum(float value, float step, int64_t count) {
    while (count > 0) {
        const uint32_t bits = BitsOf(value);
        const int32_t field = static_cast<int32_t>((bits >> 23) & 0xFF);
        if (field != 0 && field != 0xFF && std::isfinite(step)) {
            // value = +-significand * unit. Rounding to nearest is symmetric about zero, so a
            // negative value is walked as its magnitude with the step's sign turned.
            const bool negative = (bits >> 31) != 0;
            const int64_t significand = static_cast<int64_t>(bits & 0x7FFFFF) | kSignificandLow;
            const double unit = PowerOfTwo(field - 150);
            const double t = (negative ? -static_cast<double>(step) : static_cast<double>(step)) *
                             PowerOfTwo(150 - field);
            if (std::fabs(t) < 1073741824.0) {
                // t = units + fraction, |fraction| <= 1/2, both exact.
                int64_t units = static_cast<int64_t>(t);
                double fraction = t - static_cast<double>(units);
                if (fraction > 0.5) {
                    ++units;
                    fraction -= 1.0;
                } else if (fraction < -0.5) {
                    --units;
                    fraction += 1.0;
                }
                // A sum significand + units + fraction inside low..high rounds to
                // significand + units: its float neighbours are the binade's whole units.
                int64_t low = kSignificandLow, high = kSignificandHigh;
                bool even = true;
                if (fraction == 0.5 || fraction == -0.5) {
                    // A tie goes to the even neighbour: from an even significand the sum adds
                    // the even one of the two whole numbers beside t, every time.
                    even = (significand & 1) == 0;
                    const int64_t below = fraction > 0.0 ? units : units - 1;
                    units = (below & 1) == 0 ? below : below + 1;
                    low = kSignificandLow + 1;
                    high = kSignificandHigh - 1;
                } else {
                    if (fraction < 0.0) ++low;
                    if (fraction > 0.0) --high;
                }
                // The last sum, when every addition stays inside (a count beyond 2^32 never
                // does, unless the additions add nothing).
                const int64_t end = count < (int64_t{1} << 32) ? significand + count * units
                                                               : (units == 0 ? significand : 0);
                if (even && end >= low && end <= high) {
                    // Every addition up to the last stays inside (the sums run evenly).
                    if (units == 0) return value;
                    const double magnitude = static_cast<double>(end) * unit;
                    return static_cast<float>(negative ? -magnitude : magnitude);
                }
                if (even && units != 0) {
                    // Up to the last sum inside; the addition after it leaves the stretch and
                    // is made on its own below.
                    const int64_t steps = StepsInside(significand, units, low, high);
                    if (steps > 0) {
                        const double magnitude =
                            static_cast<double>(significand + steps * units) * unit;
                        value = static_cast<float>(negative ? -magnitude : magnitude);
                        count -= steps;
                    }
                }
            }
        }
        if (count == 0) break;
        // One addition; a value it does not change stays for every addition after it.
        const float next = value + step;
        --count;
        if (BitsOf(next) == BitsOf(value)) return value;
        value = next;
    }
    return value;
}
