#include "trig.h"

#include <cmath>

namespace {

// Minimax polynomials for sin and cos on [-pi/4, pi/4] (the classic fdlibm kernels).
double KernelSin(double x) {
    const double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                 s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                 s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double v = z * x;
    const double r = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
    return x + v * (s1 + z * r);
}

double KernelCos(double x) {
    const double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                 c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                 c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double r = z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + z * r);
}

double ClampUnit(double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); }

}  // namespace

SineCosine SinCos(double x) {
    if (!std::isfinite(x)) {
        const double nan = x - x;
        return {nan, nan};
    }
    // Arguments too large for the reduction below are first folded by an exact remainder; the
    // result is deterministic but no longer the true sine of such an argument.
    if (std::fabs(x) > 1e15) x = std::fmod(x, 6.283185307179586);
    // Reduce by multiples of pi/2 given in three parts, each short enough that n times the
    // first two parts is exact for |n| below 2^20.
    const double invPio2 = 6.36619772367581382433e-01;
    const double pio2a = 1.57079632673412561417e+00;
    const double pio2b = 6.07710050630396597660e-11;
    const double pio2c = 2.02226624879595063154e-21;
    const double n = std::floor(x * invPio2 + 0.5);
    const double y = ((x - n * pio2a) - n * pio2b) - n * pio2c;
    const double s = KernelSin(y);
    const double c = KernelCos(y);
    const long long quadrant = static_cast<long long>(std::fmod(n, 4.0)) & 3;
    switch (quadrant) {
        case 0: return {ClampUnit(s), ClampUnit(c)};
        case 1: return {ClampUnit(c), ClampUnit(-s)};
        case 2: return {ClampUnit(-s), ClampUnit(-c)};
        default: return {ClampUnit(-c), ClampUnit(s)};
    }
}
