/*
 * Renders a whole frame in which a picture breaks into marbles that fly towards the eye while the
 * other picture brightens behind them. The frame function fades the background into the output,
 * averages cells of the source into marbles, moves and sorts them, and has the drawing function
 * blend them in one by one before the final cross-fade. Each stage reads what the one before left
 * in the output, so their order is fixed. Products are formed in double and rounded to float at
 * the casts shown; moving a cast can change a pixel.
 */
#include "literal_marbles.h"

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "core/numeric.h"
#include "marble_color_hue.h"

namespace {

// The start delays as a text of hexadecimal digit pairs, decoded at every frame.
const char kDelayText[] =
    "1F9C1DE242A39D3750C47C80D61EF855F8F4E2C4B7AF547DFD7247"
    "1E4631B21F2DE63447631E64C1DE241F567013F0D8E26192EF0F06";

// A character that is not a hexadecimal digit counts as 0. Two digits make one delay, so 1F gives
// 1 * 16 + 15 = 31.
int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The colour is packed with red in the lowest byte and blue in bits 16 to 23. Travel is 0 at the
// starting depth of 1 and 1 at the eye's plane.
struct LiteralMarble {
    uint32_t colour;
    Vector3 centre;
    float travel;
};

int32_t Byte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// Projects the sphere as seen from an eye eyeDistance in front of the picture plane, rebuilds a
// surface normal for each covered pixel, and blends the lit colour over what is there. Overlapping
// marbles therefore depend on the order of the calls.
void DrawMarbleLiterally(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                         float radius, const MarbleShade* shade, float opacity,
                         NearEyeSpheres nearEye) {
    // 1. Refusals.
    if (!target || !light || !centre || !shade) return;
    const float F = static_cast<float>(light->eyeDistance);
    const double z = centre->z;
    // Written as a negated comparison so that a not-a-number depth is refused too, along with
    // centres at or behind the eye.
    if (!(F + z > 0.0)) return;
    if (F + z <= radius && nearEye == NearEyeSpheres::Skipped) return;
    // The channel arrays below hold four entries, so more bytes per pixel would read past them.
    if (target->bytesPerPixel < 1 || target->bytesPerPixel > 4) return;
    if (opacity == 0.0f || std::isnan(opacity)) return;
    const int32_t W = target->width, H = target->height;
    if (W < 1 || H < 1 || target->rowDivisor < 1) return;
    // 2. Projection.
    const double s = F / (F + z);
    // Positions scale about the picture's centre. With W = 100, an eye distance of 1000 and z =
    // -500 the scale is 2, so x = 20 lands at 50 - 30 * 2 = -10.
    const float X = static_cast<float>(W * 0.5 + (centre->x - W * 0.5) * s);
    const float Y = static_cast<float>(H * 0.5 + (centre->y - H * 0.5) * s);
    const float Rp = static_cast<float>(radius * s);
    const float Q = static_cast<float>(static_cast<double>(Rp) * Rp);
    // 3. Box.
    int32_t y0 = TruncToInt32(static_cast<double>(Y) - Rp);
    // Adding 0.999 before truncation nearly rounds up, so the far edge is not cut short: Y = 50.2
    // with radius 10.5 gives 61.699 and so 61.
    int32_t y1 = TruncToInt32(static_cast<double>(Y) + Rp + 0.999);
    int32_t x0 = TruncToInt32(static_cast<double>(X) - Rp);
    int32_t x1 = TruncToInt32(static_cast<double>(X) + Rp + 0.999);
    if (y0 < 0) y0 = 0;
    if (y0 >= H) y0 = H - 1;
    if (y1 < 0) y1 = 0;
    if (y1 >= H) y1 = H - 1;
    if (x0 < 0) x0 = 0;
    if (x0 >= W) x0 = W - 1;
    if (x1 < 0) x1 = 0;
    if (x1 >= W) x1 = W - 1;
    // Clamping collapses a box that lies wholly outside to a single row or column, and this drops
    // it. It equally drops any box one pixel wide or high, so a picture with one column or row
    // shows no marbles.
    if (x1 == x0 || y1 == y0) return;
    // 4. Light direction and channels.
    const Vector3 Ld = Normalize(light->lightPosition);
    // A light direction with a not-a-number component cannot shade anything; the marble then gets
    // its plain colour.
    const bool flat = std::isnan(Ld.x) || std::isnan(Ld.y) || std::isnan(Ld.z);
    int32_t Mc[4], Lc[4];
    // Index 0 is blue, matching the first byte of a stored pixel. A fourth byte, if there is one,
    // blends towards 0.
    Mc[0] = (shade->colour >> 16) & 0xFF;
    Mc[1] = (shade->colour >> 8) & 0xFF;
    Mc[2] = shade->colour & 0xFF;
    Mc[3] = 0;
    Lc[0] = (light->lightColour >> 16) & 0xFF;
    Lc[1] = (light->lightColour >> 8) & 0xFF;
    Lc[2] = light->lightColour & 0xFF;
    Lc[3] = 0;
    // 5. Pixels.
    for (int64_t y = y0; y <= y1; y += target->rowDivisor) {
        for (int32_t x = x0; x <= x1; ++x) {
            const float dy = static_cast<float>(y - static_cast<double>(Y));
            const float dx = static_cast<float>(x - static_cast<double>(X));
            const double distanceSquared =
                static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
            // Both sides are truncated, so pixels slightly outside the circle count as well: at
            // radius 10.2 a distance of 10.9 still passes, as 10 against 10.
            if (TruncToInt32(std::sqrt(distanceSquared)) > TruncToInt32(Rp)) continue;
            const double q = Q - distanceSquared;
            // Those outer pixels make q negative. Taking the root of its size and negating it
            // avoids a not-a-number: 104.04 - 118.81 = -14.77 gives about -3.84.
            const double h = q >= 0 ? std::sqrt(q) : -std::sqrt(-q);
            const Vector3 N{static_cast<float>(dx / Rp), static_cast<float>(dy / Rp),
                            static_cast<float>(h / Rp)};
            const float c = DotProduct(N, Ld);
            // Rows advance by rowDivisor from y0, so each stored row is blended once: y = 5, 7, 9
            // with a divisor of 2 are stored rows 2, 3, 4.
            uint8_t* pixel = target->bits + (y / target->rowDivisor) * target->stride +
                             static_cast<int64_t>(x) * target->bytesPerPixel;
            for (int32_t i = 0; i < target->bytesPerPixel; ++i) {
                int32_t v;
                if (flat) {
                    v = TruncToInt32(Mc[i] * (1.0 - 0.0) + Lc[i] * 0.0);
                } else if (c >= 0) {
                    // The highlight moves the marble's colour towards the light's. With c = 0.5,
                    // impact 1 and gloss 2, e is 0.25, and 100 under light 255 becomes 138. A
                    // large impact can push e above 1, hence the clamp below.
                    const double e = PowInt(c * static_cast<double>(shade->impact), shade->gloss);
                    v = TruncToInt32(Mc[i] * (1 - e) + Lc[i] * e);
                } else {
                    // Negating c keeps an odd gloss from flipping the sign. The side turned away
                    // only darkens: the same 0.25 takes 100 to 75, with no light colour added.
                    const double e = PowInt(-c * static_cast<double>(shade->impact), shade->gloss);
                    v = TruncToInt32(Mc[i] * (1 - e));
                }
                v = Byte(v);
                const int32_t o = pixel[i];
                pixel[i] = static_cast<uint8_t>(
                    Byte(TruncToInt32(o + (v - o) * static_cast<double>(opacity))));
            }
        }
    }
}

// Returns 0 when the picture or the number of marbles is too large, before any output byte is
// written, and 1 otherwise. All images are taken to have 3 bytes per pixel.
int32_t RenderMarblesLiterally(const FrameSetup& frame, const MarblesSettings& settings,
                               NearEyeSpheres nearEye) {
    // 2. Frame geometry.
    const ImageView out = frame.output;
    const int32_t W = out.width, H = out.height, rowDivisor = out.rowDivisor;
    if (static_cast<int64_t>(W) * H > INT_MAX) return 0;
    // 3. Direction.
    float p = frame.progress;
    ImageView marbleSource = frame.from, backgroundSource = frame.to;
    if (settings.viewerToSurface != 0) {
        // The reverse direction runs the same effect backwards: progress 0.2 becomes 0.8, and the
        // picture being revealed supplies the marbles.
        p = static_cast<float>(1 - static_cast<double>(p));
        marbleSource = frame.to;
        backgroundSource = frame.from;
    }
    // 4. Grid.
    float D = static_cast<float>(W * static_cast<double>(settings.size));
    // The negated test also catches a not-a-number size, besides zero and negative ones.
    if (!(D > 0)) D = 1;
    if (!(settings.size >= 0.01f) && D < 1) D = 1;  // below the dialog's smallest size
    const float R = static_cast<float>(D * 0.5);
    // Only whole marbles are laid out. Width 720 at size 0.03 gives a diameter of 21.6 and 33
    // columns, which leaves a strip of about 7 pixels at the right without any.
    const int32_t cols = TruncToInt32(W / static_cast<double>(D));
    const int32_t rows = TruncToInt32(H / static_cast<double>(D));
    const int64_t n = static_cast<int64_t>(cols) * rows;
    // Checked before the vectors are allocated; it also keeps every marble index within the
    // int32_t entries of the order.
    if (n > (int64_t{1} << 24)) return 0;
    // 5. Memory.
    std::vector<LiteralMarble> marbles(static_cast<size_t>(n));
    std::vector<int32_t> order(static_cast<size_t>(n));
    // 6. Movement progress.
    const float ts = settings.timeStatic;
    float K = 0;
    // K stays 0 through the still phase and then runs to 1: with ts = 0.2, p = 0.6 gives 0.5. At
    // ts = 1 the division is not reached for p up to 1.
    if (p > ts)
        K = static_cast<float>((p - static_cast<double>(ts)) / (1 - static_cast<double>(ts)));
    // 7. Background.
    const int32_t storedRows = H / rowDivisor;
    for (int32_t r = 0; r < storedRows; ++r) {
        for (int32_t x = 0; x < W; ++x) {
            for (int32_t i = 0; i < 3; ++i) {
                // The background is read at the output's offset, so both must have the same
                // stride.
                const int64_t at = static_cast<int64_t>(r) * out.stride + x * 3 + i;
                out.bits[at] = static_cast<uint8_t>(
                    Byte(TruncToInt32(backgroundSource.bits[at] * static_cast<double>(K))));
            }
        }
    }
    // 8. Light position.
    MarbleLight light;
    if (settings.lightMode == LightLinear) {
        light.lightPosition.x = static_cast<float>(
            settings.lightPos1.x +
            (static_cast<double>(settings.lightPos2.x) - settings.lightPos1.x) * K);
        light.lightPosition.y = static_cast<float>(
            settings.lightPos1.y +
            (static_cast<double>(settings.lightPos2.y) - settings.lightPos1.y) * K);
        light.lightPosition.z = static_cast<float>(
            settings.lightPos1.z +
            (static_cast<double>(settings.lightPos2.z) - settings.lightPos1.z) * K);
    } else if (settings.lightMode == LightRotation) {
        light.lightPosition = settings.lightPos1;
        // Angles are cut to whole numbers, so 45 at K = 0.5 turns by 22. Rotations about different
        // axes do not commute, so X, Y, Z must stay in this order.
        light.lightPosition = RotateX(light.lightPosition,
                                      TruncToInt32(settings.lightRotateX * static_cast<double>(K)));
        light.lightPosition = RotateY(light.lightPosition,
                                      TruncToInt32(settings.lightRotateY * static_cast<double>(K)));
        light.lightPosition = RotateZ(light.lightPosition,
                                      TruncToInt32(settings.lightRotateZ * static_cast<double>(K)));
    } else {
        light.lightPosition = settings.lightPos1;
    }
    light.lightColour = settings.lightColour;
    light.eyeDistance = settings.eyeDistance;
    // 9. Build the marbles.
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            uint64_t sum[3] = {0, 0, 0};
            int64_t count = 0;
            // Counting up to D takes a fractional diameter's next whole number of samples: 21.6
            // gives 22. The first cell covers columns 0 to 21 and the second 21 to 42, so they
            // share one.
            for (int64_t dy = 0; dy < D; ++dy) {
                const int32_t y = TruncToInt32(r * static_cast<double>(D) + dy);
                for (int64_t dx = 0; dx < D; ++dx) {
                    const int32_t x = TruncToInt32(c * static_cast<double>(D) + dx);
                    if (y < H && x < W) {
                        const uint8_t* px =
                            marbleSource.bits +
                            static_cast<int64_t>(y / rowDivisor) * marbleSource.stride +
                            static_cast<int64_t>(x) * 3;
                        sum[0] += px[0];
                        sum[1] += px[1];
                        sum[2] += px[2];
                    }
                    // The count depends on the row alone: a sample beyond the right edge would
                    // count as black, while one below the bottom is left out.
                    if (y < H) ++count;
                }
            }
            LiteralMarble& m = marbles[static_cast<size_t>(r) * cols + c];
            const uint32_t blue = count ? static_cast<uint32_t>(sum[0] / count) : 0;
            const uint32_t green = count ? static_cast<uint32_t>(sum[1] / count) : 0;
            const uint32_t red = count ? static_cast<uint32_t>(sum[2] / count) : 0;
            m.colour = red | green << 8 | blue << 16;
            m.centre.x = static_cast<float>(c * static_cast<double>(D) + R);
            m.centre.y = static_cast<float>(r * static_cast<double>(D) + R);
        }
    }
    // 10. Preparations.
    uint8_t delays[54];
    for (int32_t k = 0; k < 54; ++k) {
        const int32_t value = HexDigit(kDelayText[2 * k]) * 16 + HexDigit(kDelayText[2 * k + 1]);
        // A pair worth 255 is taken as 0, so the largest possible delay is 254.
        delays[k] = static_cast<uint8_t>(value == 255 ? 0 : value);
    }
    int32_t v = 0;
    const float cx = static_cast<float>(W * 0.5), cy = static_cast<float>(H * 0.5);
    const double E = settings.eyeDistance;
    const float zc = static_cast<float>(1 - 3000 * static_cast<double>(K));
    int32_t motion = settings.motion;
    if (motion != MotionBoard && motion != MotionRandom) motion = MotionDistance;
    float rho0 = 0;
    if (n > 0) {
        // The first marble sits in a corner cell; its distance from the centre is the unit for all
        // the others, so distances run from about 0 to 1.
        rho0 = static_cast<float>(std::sqrt((static_cast<double>(marbles[0].centre.y) - cy) *
                                                (static_cast<double>(marbles[0].centre.y) - cy) +
                                            (static_cast<double>(marbles[0].centre.x) - cx) *
                                                (static_cast<double>(marbles[0].centre.x) - cx)));
    }
    // 11. Marble pass.
    const float M = settings.timeMove;
    for (int64_t i = 0; i < n; ++i) {
        LiteralMarble& m = marbles[static_cast<size_t>(i)];
        const float x = m.centre.x, y = m.centre.y;
        float t, z;
        Vector3 rotationCentre;
        if (motion == MotionBoard) {
            t = K;
            z = static_cast<float>(1 - (E + 1) * K);
            rotationCentre = Vector3{cx, cy, zc};
        } else {
            float d;
            if (motion == MotionDistance) {
                float rho = 0;
                // A single marble on the centre makes rho0 zero; its rho then stays 0 instead of
                // becoming 0 / 0.
                if (rho0 != 0) {
                    rho = static_cast<float>(
                        std::sqrt((static_cast<double>(y) - cy) * (static_cast<double>(y) - cy) +
                                  (static_cast<double>(x) - cx) * (static_cast<double>(x) - cx)) /
                        rho0);
                }
                if (settings.distanceOutIn != 0)
                    rho = static_cast<float>(1 - static_cast<double>(rho));
                // Scaling by 1 - M leaves the last marble time to finish: with M = 0.4 and rho = 1
                // it starts at 0.6 and arrives at 1.
                d = static_cast<float>((1 - static_cast<double>(M)) * rho);
            } else {
                // v carries over from the marble before, so each delay depends on all earlier ones
                // and the marbles must be visited in grid order.
                v = delays[((v + i) % 256) % 54];
                d = static_cast<float>(v * static_cast<double>(0.003921569f) *
                                       (1 - static_cast<double>(M)));
            }
            // The order of the tests matters. With M = 0 the first three settle every case, so the
            // division is not reached with a zero M. Otherwise d = 0.3, M = 0.4 and K = 0.5 give t
            // = 0.5.
            if (K < d) {
                t = 0;
            } else if (static_cast<double>(d) + M < K) {
                t = 1;
            } else if (static_cast<double>(K) - d == 0 && M == 0) {
                t = 0;
            } else {
                t = static_cast<float>((static_cast<double>(K) - d) / M);
            }
            // Depth runs from 1 to -E. At t = 1 the marble reaches the eye's plane, where drawing
            // refuses it, so it disappears.
            z = static_cast<float>(1 - (E + 1) * t);
            rotationCentre = Vector3{cx, cy, z};
        }
        m.centre = Vector3{x, y, z};
        m.centre = RotateAroundX(m.centre, rotationCentre,
                                 TruncToInt32(settings.relRotateX * static_cast<double>(t)));
        m.centre = RotateAroundY(m.centre, rotationCentre,
                                 TruncToInt32(settings.relRotateY * static_cast<double>(t)));
        m.centre = RotateAroundZ(m.centre, rotationCentre,
                                 TruncToInt32(settings.relRotateZ * static_cast<double>(t)));
        // Taken from the depth after rotation, which may differ from t. Only the upper end is
        // capped, so a marble swung beyond depth 1 gets a negative travel.
        m.travel = static_cast<float>((1 - static_cast<double>(m.centre.z)) / (E + 1));
        if (m.travel > 1) m.travel = 1;
        if (settings.colorHue != 1.0f) m.colour = ApplyColorHue(m.colour, settings.colorHue);
    }
    // 12. Depth order: bubble sort, largest depth first; not-a-number counts as minus infinity.
    for (int64_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = static_cast<int32_t>(i);
    // A not-a-number compares false with everything and would block the swaps around it; the
    // replacement value gives it a definite place at the end.
    auto key = [&](int32_t index) {
        const float z = marbles[static_cast<size_t>(index)].centre.z;
        return std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
    };
    for (int64_t pass = 1; pass <= n - 1; ++pass) {
        for (int64_t j = 0; j <= n - 1 - pass; ++j) {
            // The strict comparison leaves marbles of equal depth in grid order, which decides the
            // blend wherever they overlap.
            if (key(order[static_cast<size_t>(j)]) < key(order[static_cast<size_t>(j + 1)])) {
                std::swap(order[static_cast<size_t>(j)], order[static_cast<size_t>(j + 1)]);
            }
        }
    }
    // 13. Drawing.
    for (int64_t k = 0; k < n; ++k) {
        const LiteralMarble& m = marbles[static_cast<size_t>(order[static_cast<size_t>(k)])];
        MarbleShade shade{m.colour, settings.shadeImpact, settings.shadeGloss};
        // The settings give transparency, so it is subtracted from 1: start 0, end 0.8 and travel
        // 0.5 give an opacity of 0.6.
        const float opacity = static_cast<float>(
            1 - (settings.transpStart +
                 (static_cast<double>(settings.transpEnd) - settings.transpStart) * m.travel));
        DrawMarbleLiterally(&out, &light, &m.centre, R, &shade, opacity, nearEye);
    }
    // 14. Cross-fade.
    if (p <= settings.timeXFade) {
        float f;
        // Avoids 0 / 0 at the very first frame when there is no cross-fade time; f = 0 then shows
        // the plain source.
        if (p == 0 && settings.timeXFade == 0) {
            f = 0;
        } else {
            f = static_cast<float>(p / static_cast<double>(settings.timeXFade));
        }
        for (int32_t r = 0; r < storedRows; ++r) {
            for (int32_t x = 0; x < W; ++x) {
                for (int32_t i = 0; i < 3; ++i) {
                    const int64_t at = static_cast<int64_t>(r) * out.stride + x * 3 + i;
                    // f is the output's share: at p = 0.05 with a fade time of 0.2 it is 0.25, so
                    // source 100 and output 200 give 125. The source is read at the output's
                    // offset and needs the same stride.
                    const int32_t s = marbleSource.bits[at], o = out.bits[at];
                    out.bits[at] = static_cast<uint8_t>(
                        Byte(TruncToInt32(s + f * static_cast<double>(o - s))));
                }
            }
        }
    }
    return 1;
}
