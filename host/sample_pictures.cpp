#include "sample_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

double Clamp01(double t) { return std::min(1.0, std::max(0.0, t)); }

double SmoothStep(double edge0, double edge1, double x) {
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Colour along a list of stops (position, colour), positions ascending.
template <size_t N>
Rgb Gradient(const std::pair<double, Rgb> (&stops)[N], double t) {
    if (t <= stops[0].first) return stops[0].second;
    for (size_t i = 1; i < N; ++i) {
        if (t <= stops[i].first) {
            const double span = stops[i].first - stops[i - 1].first;
            return Mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / span);
        }
    }
    return stops[N - 1].second;
}

Rgb Hsv(double hueDegrees, double saturation, double value) {
    const double h = std::fmod(std::fmod(hueDegrees, 360.0) + 360.0, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = value - c;
    Rgb rgb{0, 0, 0};
    switch (static_cast<int>(h)) {
        case 0: rgb = {c, x, 0}; break;
        case 1: rgb = {x, c, 0}; break;
        case 2: rgb = {0, c, x}; break;
        case 3: rgb = {0, x, c}; break;
        case 4: rgb = {x, 0, c}; break;
        default: rgb = {c, 0, x}; break;
    }
    return Scale(Add(rgb, {m, m, m}), 255.0);
}

// A deterministic hash of a pixel position to 0..1.
double Hash(int64_t x, int64_t y) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);
}

void Store(uint8_t* pixel, Rgb colour) {
    pixel[0] = static_cast<uint8_t>(std::lround(std::clamp(colour.b, 0.0, 255.0)));
    pixel[1] = static_cast<uint8_t>(std::lround(std::clamp(colour.g, 0.0, 255.0)));
    pixel[2] = static_cast<uint8_t>(std::lround(std::clamp(colour.r, 0.0, 255.0)));
}

// Draws every pixel from shade(u, v, unit, column, row), u and v a point in picture units (v
// from the top, both scaled by the picture height). Each pixel is first shaded at its centre;
// pixels that differ clearly from a neighbour lie on an edge and are shaded again as the
// average of samples x samples points, which smooths edges without the cost everywhere.
template <typename Shade>
Frame DrawPicture(int32_t width, int32_t height, int32_t samples, Shade shade) {
    Frame frame = MakeFrame(width, height);
    const double unit = 1.0 / height;
    for (int32_t t = 0; t < height; ++t) {
        uint8_t* row = PictureRow(frame, t);
        for (int32_t x = 0; x < width; ++x) Store(row + 3 * x, shade((x + 0.5) * unit, (t + 0.5) * unit, unit, x, t));
    }
    const Frame centres = frame;
    auto differs = [&](int32_t x, int32_t t, int32_t nx, int32_t nt) {
        if (nx < 0 || nt < 0 || nx >= width || nt >= height) return false;
        const uint8_t* a = PictureRow(centres, t) + 3 * x;
        const uint8_t* b = PictureRow(centres, nt) + 3 * nx;
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    };
    for (int32_t t = 0; t < height; ++t) {
        uint8_t* row = PictureRow(frame, t);
        for (int32_t x = 0; x < width; ++x) {
            if (!differs(x, t, x - 1, t) && !differs(x, t, x + 1, t) && !differs(x, t, x, t - 1) &&
                !differs(x, t, x, t + 1)) {
                continue;
            }
            Rgb sum{0, 0, 0};
            for (int32_t sy = 0; sy < samples; ++sy) {
                for (int32_t sx = 0; sx < samples; ++sx) {
                    sum = Add(sum, shade((x + (sx + 0.5) / samples) * unit,
                                         (t + (sy + 0.5) / samples) * unit, unit, x, t));
                }
            }
            Store(row + 3 * x, Scale(sum, 1.0 / (samples * samples)));
        }
    }
    return frame;
}

// ---- Sunset -------------------------------------------------------------------------------

constexpr double kHorizon = 0.64;  // water line, from the top

double FarRidge(double u) {
    return 0.47 + 0.05 * std::sin(u * 5.1 + 0.5) + 0.025 * std::sin(u * 13.0 + 1.1) +
           0.009 * std::sin(u * 37.0);
}

double NearRidge(double u) {
    return 0.56 + 0.035 * std::sin(u * 3.7 + 2.0) + 0.02 * std::sin(u * 11.0 + 0.3) +
           0.007 * std::sin(u * 47.0 + 1.7);
}

// The sky, sun, clouds and mountains above the water line at (u, v).
Rgb SunsetScene(double u, double v, double aspect) {
    static const std::pair<double, Rgb> kSky[] = {
        {0.00, {14, 18, 64}},   {0.30, {62, 38, 118}},  {0.55, {170, 62, 118}},
        {0.78, {246, 120, 72}}, {1.00, {255, 206, 120}},
    };
    Rgb colour = Gradient(kSky, v / kHorizon);
    const double sunU = 0.66 * aspect, sunV = 0.43, sunRadius = 0.075;
    const double distance = std::hypot(u - sunU, v - sunV) / sunRadius;
    colour = Add(colour, Scale(Rgb{255, 150, 80}, 0.55 * std::exp(-1.6 * std::max(0.0, distance - 1))));
    colour = Mix(colour, Rgb{255, 244, 210}, SmoothStep(1.02, 0.98, distance));
    // Thin clouds drifting across the lower sky, lit from below.
    const double band = std::sin(v * 58.0 + 2.0 * std::sin(u * 3.0)) * std::sin(u * 4.3 + v * 9.0);
    const double cloud = SmoothStep(0.55, 0.9, band) * SmoothStep(0.18, 0.3, v) * SmoothStep(0.5, 0.4, v);
    colour = Mix(colour, Mix(Rgb{120, 50, 110}, Rgb{255, 170, 120}, SmoothStep(0.25, 0.45, v)), 0.75 * cloud);
    const double far = FarRidge(u / aspect), near = NearRidge(u / aspect);
    if (v > far) {
        const Rgb farColour = Mix(Rgb{168, 96, 150}, Rgb{96, 58, 120}, Clamp01((v - far) / 0.12));
        colour = Mix(colour, farColour, SmoothStep(far, far + 0.002, v));
    }
    if (v > near) {
        const Rgb nearColour = Mix(Rgb{70, 36, 84}, Rgb{34, 20, 52}, Clamp01((v - near) / 0.08));
        colour = Mix(colour, nearColour, SmoothStep(near, near + 0.002, v));
    }
    return colour;
}

// A pine silhouette standing at (x, base) with the given height: tiers of widening triangles.
double Pine(double u, double v, double x, double base, double height) {
    const double top = base - height;
    if (v < top || v > base) return 0;
    const double along = (v - top) / height;                   // 0 at the tip, 1 at the foot
    const double tier = std::fmod(along * 5.0, 1.0);           // five tiers of branches
    const double halfWidth = height * 0.22 * along * (0.55 + 0.45 * tier);
    const double trunk = along > 0.9 ? height * 0.025 : 0;
    return std::fabs(u - x) < std::max(halfWidth, trunk) ? 1 : 0;
}

Rgb SunsetPixel(double u, double v, double aspect, int32_t x, int32_t t, double unit) {
    Rgb colour;
    if (v < kHorizon) {
        colour = SunsetScene(u, v, aspect);
        // Stars: single bright pixels high in the sky, fading toward the horizon.
        const double star = Hash(x, t);
        const double density = 0.004 * SmoothStep(0.35, 0.05, v);
        if (star < density) colour = Mix(colour, Rgb{255, 255, 240}, 0.5 + 0.5 * star / density);
    } else {
        // The water mirrors the scene with ripples that shift the reflection sideways.
        const double depth = v - kHorizon;
        const double ripple = std::sin(v * 260.0 + std::sin(u * 11.0) * 2.0);
        const double mirrored = std::max(0.0, kHorizon - depth * 1.25);
        colour = Scale(SunsetScene(u + 0.006 * ripple * (0.3 + depth * 6), mirrored, aspect), 0.72);
        colour = Add(colour, Rgb{0, 8, 22});
        // Sun glitter: bright broken streaks below the sun.
        const double sunU = 0.66 * aspect;
        const double spread = 0.03 + depth * 0.5;
        const double glitter = std::exp(-std::pow((u - sunU) / spread, 2)) * SmoothStep(0.6, 0.95, ripple);
        colour = Mix(colour, Rgb{255, 226, 160}, 0.8 * glitter);
        colour = Mix(colour, Rgb{20, 16, 40}, SmoothStep(0.0, 0.36, depth) * 0.5);
    }
    // Dark shore with pines at both sides.
    const double uu = u / aspect;
    const double shore = 0.9 + 0.035 * std::sin(uu * 4.0 + 1.0) + 0.01 * std::sin(uu * 23.0);
    double solid = SmoothStep(shore, shore + 2 * unit, v);
    solid = std::max(solid, Pine(uu, v, 0.06, 0.93, 0.42));
    solid = std::max(solid, Pine(uu, v, 0.15, 0.95, 0.30));
    solid = std::max(solid, Pine(uu, v, 0.22, 0.96, 0.18));
    solid = std::max(solid, Pine(uu, v, 0.93, 0.94, 0.34));
    return Mix(colour, Rgb{10, 22, 18}, solid);
}

// ---- Shapes -------------------------------------------------------------------------------

double TriangleDistance(double u, double v, const double (&p)[3][2]) {
    // Largest signed distance to the three edges (corners clockwise on screen: negative inside).
    double d = -1e9;
    for (int i = 0; i < 3; ++i) {
        const double ax = p[i][0], ay = p[i][1], bx = p[(i + 1) % 3][0], by = p[(i + 1) % 3][1];
        const double nx = ay - by, ny = bx - ax, length = std::hypot(nx, ny);
        d = std::max(d, ((u - ax) * nx + (v - ay) * ny) / length);
    }
    return d;
}

Rgb ShapesPixel(double u, double v, double aspect) {
    const double cell = 1.0 / 8;
    const bool light = (static_cast<int>(std::floor(u / cell)) + static_cast<int>(std::floor(v / cell))) % 2 == 0;
    const double hue = 360.0 * u / aspect;
    Rgb colour = light ? Hsv(hue, 0.35, 0.97) : Hsv(hue + 40, 0.75, 0.42);

    // Grey ramp and hue bar along the bottom.
    if (v > 0.90) colour = Hsv(0, 0, u / aspect);
    else if (v > 0.86) colour = Hsv(hue, 1, 1);

    // Colour wheel with a black rim.
    const double wheelU = 0.27 * aspect, wheelV = 0.42, wheelR = 0.3;
    const double wheelD = std::hypot(u - wheelU, v - wheelV);
    if (wheelD < wheelR + 0.012) colour = Rgb{0, 0, 0};
    if (wheelD < wheelR) {
        const double angle = std::atan2(v - wheelV, u - wheelU) * 180.0 / M_PI;
        colour = Hsv(angle, wheelD / wheelR, 1.0);
    }

    // Fine black and white rings.
    const double ringU = 0.76 * aspect, ringV = 0.36, ringR = 0.24;
    const double ringD = std::hypot(u - ringU, v - ringV);
    if (ringD < ringR) {
        colour = std::fmod(ringD, 0.03) < 0.015 ? Rgb{250, 250, 250} : Rgb{10, 10, 10};
        if (ringD < 0.05) colour = Rgb{230, 30, 40};
    }

    // A yellow triangle and a turned blue square, both outlined.
    const double tri[3][2] = {{0.46 * aspect, 0.83}, {0.66 * aspect, 0.83}, {0.56 * aspect, 0.55}};
    const double triD = TriangleDistance(u, v, tri);
    if (triD < 0.01) colour = Rgb{20, 20, 20};
    if (triD < 0) colour = Mix(Rgb{255, 220, 40}, Rgb{255, 140, 0}, Clamp01((v - 0.55) / 0.28));
    const double sqU = 0.84 * aspect, sqV = 0.72, half = 0.1;
    const double c = std::cos(0.5), s = std::sin(0.5);
    const double qx = (u - sqU) * c + (v - sqV) * s, qy = -(u - sqU) * s + (v - sqV) * c;
    const double sqD = std::max(std::fabs(qx), std::fabs(qy)) - half;
    if (sqD < 0.01) colour = Rgb{20, 20, 20};
    if (sqD < 0) colour = Mix(Rgb{30, 90, 240}, Rgb{120, 220, 255}, Clamp01((qx + half) / (2 * half)));

    // Thin diagonal lines across the upper left corner.
    const double diagonal = std::fmod(u + v + 10.0, 0.05);
    if (u + v < 0.28 && diagonal < 0.006) colour = Rgb{255, 255, 255};
    return colour;
}

}  // namespace

Frame SampleSunset(int32_t width, int32_t height) {
    const double aspect = static_cast<double>(width) / height;
    return DrawPicture(width, height, 3, [&](double u, double v, double unit, int32_t x, int32_t t) {
        return SunsetPixel(u, v, aspect, x, t, unit);
    });
}

Frame SampleShapes(int32_t width, int32_t height) {
    const double aspect = static_cast<double>(width) / height;
    return DrawPicture(width, height, 4, [&](double u, double v, double, int32_t, int32_t) {
        return ShapesPixel(u, v, aspect);
    });
}
