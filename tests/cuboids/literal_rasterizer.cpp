// The triangle rasterizer the plain way, one step after the other: every row of a
// section and every pixel of a span is walked in order, every conversion saturates, every
// channel is clamped. Only two shortcuts, neither of which changes a pixel: nothing is walked
// past the last row or the last pixel of the target, and a row or span that starts more than
// kRasterWalkLimit rows or pixels outside the target jumps to its edge as the production code
// does.
#include <cmath>
#include <cstddef>

#include "core/numeric.h"
#include "cuboids/triangle_rasterizer.h"
#include "literal_pipeline.h"

namespace literal {
namespace {

// One side of a section, stepped down row by row. u and v are carried multiplied by the
// perspective scale and w is that scale, so all of them vary linearly on the screen and u / w
// gives back the texture coordinate.
struct RunningEdge {
    float x, z, u, v, w;       // values in the current row
    float ix, iz, iu, iv, iw;  // per-row increments
};

// A run of rows between two edges. Both row limits are inclusive, so the middle row of a split
// triangle belongs to both sections. e1 and e2 are not sorted left to right; DrawSpan walks from
// e1 to e2 in either direction.
struct Section {
    int64_t firstRow, lastRow;
    RunningEdge e1, e2;
};

// Lives for one triangle. The colour register carries over from pixel to pixel and row to row, so
// the order in which pixels are visited can affect colours.
struct State {
    ImageView* target;
    const SceneParams* scene;
    const ImageView* texture;
    float lightCosine;
    float shading;        // P
    int32_t light[4];     // blue, green, red, 0
    int32_t reg[4];       // the colour register
    bool regHasTexel;     // a texel of this triangle has been shaded into the register
};

// Values start at from and reach to after n rows: x going from 10 to 16 over 4 rows gets an
// increment of 1.5. With n zero the increments stay zero, which avoids a division by zero for a
// section of one row.
RunningEdge EdgeBetween(const Vertex& from, const Vertex& to, int64_t n) {
    RunningEdge e{};
    e.x = from.x;
    e.z = from.z;
    e.u = from.u;
    e.v = from.v;
    e.w = from.w;
    if (n != 0) {
        e.ix = static_cast<float>((static_cast<double>(to.x) - static_cast<double>(from.x)) / n);
        e.iz = static_cast<float>((static_cast<double>(to.z) - static_cast<double>(from.z)) / n);
        e.iu = static_cast<float>((static_cast<double>(to.u) - static_cast<double>(from.u)) / n);
        e.iv = static_cast<float>((static_cast<double>(to.v) - static_cast<double>(from.v)) / n);
        e.iw = static_cast<float>((static_cast<double>(to.w) - static_cast<double>(from.w)) / n);
    }
    return e;
}

// Each sum is rounded to float, so the values depend on the number of steps taken; computing a row
// directly from the start could differ in the last bits.
void NextRow(RunningEdge& e) {
    e.x = e.x + e.ix;
    e.z = e.z + e.iz;
    e.u = e.u + e.iu;
    e.v = e.v + e.iv;
    e.w = e.w + e.iw;
}

// Rounds once instead of once per row, so its result can differ from repeated NextRow calls. It
// therefore belongs only where the production code jumps as well.
float Jump(float value, float increment, int64_t count) {
    return static_cast<float>(static_cast<double>(value) +
                              static_cast<double>(increment) * static_cast<double>(count));
}

void JumpRows(RunningEdge& e, int64_t count) {
    e.x = Jump(e.x, e.ix, count);
    e.z = Jump(e.z, e.iz, count);
    e.u = Jump(e.u, e.iu, count);
    e.v = Jump(e.v, e.iv, count);
    e.w = Jump(e.w, e.iw, count);
}

int32_t Clamp255(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

int32_t ByteAt(const ImageView* picture, int64_t offset) { return picture->bits[offset]; }

// Blends up to four neighbouring texels for channel c, truncating after each blend. With fu and fv
// 0.5, an upper pair 10, 21 gives 15 and a lower pair 31, 42 gives 36, so the result is 25;
// without the intermediate truncation it would be 26.
int32_t TexelValue(const ImageView* texture, int32_t tu, int32_t tv, double fu, double fv,
                   int32_t c) {
    const int64_t base = static_cast<int64_t>(tv / texture->rowDivisor) * texture->stride +
                         static_cast<int64_t>(tu) * texture->bytesPerPixel;
    const bool right = static_cast<int64_t>(tu) + 1 < texture->width;
    // Adding rowDivisor asks for the next stored row, not the next picture row. With height 10 and
    // divisor 2, tv 7 still has a row below it but tv 8 does not.
    const bool lower = static_cast<int64_t>(tv) + texture->rowDivisor < texture->height;
    const int32_t p00 = ByteAt(texture, base + c);
    if (right && lower) {
        const int32_t p10 = ByteAt(texture, base + texture->bytesPerPixel + c);
        const int32_t p01 = ByteAt(texture, base + texture->stride + c);
        const int32_t p11 = ByteAt(texture, base + texture->stride + texture->bytesPerPixel + c);
        const int32_t a = TruncToInt32(p00 + (p10 - p00) * fu);
        const int32_t b = TruncToInt32(p01 + (p11 - p01) * fu);
        return TruncToInt32(a + (b - a) * fv);
    }
    if (right) {
        const int32_t p10 = ByteAt(texture, base + texture->bytesPerPixel + c);
        return TruncToInt32(p00 + (p10 - p00) * fu);
    }
    if (lower) {
        const int32_t p01 = ByteAt(texture, base + texture->stride + c);
        return TruncToInt32(p00 + (p01 - p00) * fv);
    }
    return p00;
}

// A cosine of zero or more blends the texel towards the light colour, otherwise it is darkened
// towards black. Texel 100 with light 255 and shading 0.25 gives 138 when lit and 75 when not.
// Shading can exceed 1 when impact does, hence the clamp.
int32_t Shade(const State& st, int32_t texel, int32_t c) {
    const double t = texel;
    const double p = st.shading;
    if (st.lightCosine >= 0.0f) return Clamp255(TruncToInt32(t + (st.light[c] - t) * p));
    return Clamp255(TruncToInt32(t - t * p));
}

void ColourTexturedPixel(State& st, double u, double v, double w) {
    const ImageView* texture = st.texture;
    const double uf = u / w;
    const double vf = v / w;
    const int32_t tu = TruncToInt32(uf);
    const int32_t tv = TruncToInt32(vf);
    const double fu = uf - tu;
    const double fv = vf - tv;
    // Truncation goes towards zero, so a coordinate of -0.4 still counts as texel 0, with a
    // negative fraction; the clamp in Shade keeps the extrapolated colour within a byte.
    if (tu < 0 || tu >= texture->width || tv < 0 || tv >= texture->height) {
        // The register keeps its colour; before the first shaded texel it takes the nearest
        // texel inside the texture, unfiltered (a texture without texels leaves it black).
        if (st.regHasTexel || texture->width <= 0 || texture->height <= 0) return;
        const int32_t cu = tu < 0 ? 0 : (tu >= texture->width ? texture->width - 1 : tu);
        const int32_t cv = tv < 0 ? 0 : (tv >= texture->height ? texture->height - 1 : tv);
        const int64_t base = static_cast<int64_t>(cv / texture->rowDivisor) * texture->stride +
                             static_cast<int64_t>(cu) * texture->bytesPerPixel;
        for (int32_t c = 0; c < st.target->bytesPerPixel; ++c) {
            st.reg[c] = Shade(st, ByteAt(texture, base + c), c);
        }
        st.regHasTexel = true;
        return;
    }
    for (int32_t c = 0; c < st.target->bytesPerPixel; ++c) {
        st.reg[c] = Shade(st, TexelValue(texture, tu, tv, fu, fv, c), c);
    }
    st.regHasTexel = true;
}

// x must already lie inside the target and y must not be negative. With a rowDivisor of 2, rows 6
// and 7 share one stored row and one row of depth entries.
void DrawPixel(State& st, int64_t x, int64_t y, double z, double u, double v, double w,
               bool outlinePixel) {
    ImageView* target = st.target;
    const int64_t k = y / target->rowDivisor;
    if (st.scene->depth != nullptr) {
        float& stored = st.scene->depth[k * target->width + x];
        // The nearer pixel must win by more than 0.01, so at equal depth the first one drawn
        // stays. An entry of 5.0 rejects 4.995 and accepts 4.98.
        if (stored <= z + 0.01) return;
        stored = static_cast<float>(z);
    }
    // Runs only after the depth test, so a hidden pixel leaves the colour register untouched;
    // moving it earlier would change which colour later pixels outside the texture repeat.
    if (st.texture != nullptr) ColourTexturedPixel(st, u, v, w);
    uint8_t* bytes = target->bits + k * target->stride + x * target->bytesPerPixel;
    for (int32_t c = 0; c < target->bytesPerPixel; ++c) {
        if ((st.scene->outline & 1) != 0 && outlinePixel) {
            bytes[c] = 255;
        } else {
            bytes[c] = static_cast<uint8_t>(st.reg[c]);
        }
    }
}

// Both end columns are drawn: from 3 to 7 there are 4 steps and 5 pixels. Equal columns give a
// single pixel, with m raised to 1 to avoid dividing by zero.
void DrawSpan(State& st, int64_t y, const RunningEdge& e1, const RunningEdge& e2, bool edgeRow) {
    const int64_t width = st.target->width;
    const int64_t xa = TruncToInt32(e1.x);
    const int64_t xb = TruncToInt32(e2.x);
    const int64_t step = xa < xb ? 1 : -1;
    int64_t m = xb > xa ? xb - xa : xa - xb;
    if (m == 0) m = 1;
    const float iz = static_cast<float>((static_cast<double>(e2.z) - e1.z) / m);
    const float iu = static_cast<float>((static_cast<double>(e2.u) - e1.u) / m);
    const float iv = static_cast<float>((static_cast<double>(e2.v) - e1.v) / m);
    const float iw = static_cast<float>((static_cast<double>(e2.w) - e1.w) / m);
    // The running values are doubles while the increments were rounded to float; both precisions
    // affect the exact result.
    double z = e1.z, u = e1.u, v = e1.v, w = e1.w;
    const int64_t low = xa < xb ? xa : xb;
    const int64_t high = xa < xb ? xb : xa;
    // Past this test the span reaches the target from its starting side, so the jump below cannot
    // carry x beyond xb.
    if (high < 0 || low >= width) return;  // no pixel of the span is inside the target

    int64_t x = xa;
    // Number of columns from xa to the nearest target column: 50 for xa = -50, landing on 0, or 11
    // for xa = 110 and width 100, landing on 99.
    const int64_t outside = step > 0 ? (xa < 0 ? -xa : 0) : (xa >= width ? xa - (width - 1) : 0);
    if (outside > kRasterWalkLimit) {
        z = z + static_cast<double>(iz) * static_cast<double>(outside);
        u = u + static_cast<double>(iu) * static_cast<double>(outside);
        v = v + static_cast<double>(iv) * static_cast<double>(outside);
        w = w + static_cast<double>(iw) * static_cast<double>(outside);
        x = xa + step * outside;
    }
    while (true) {
        if (x >= 0 && x < width) {
            // Compared with the unclipped ends, so a span cut off by the target's border gets no
            // outline there.
            DrawPixel(st, x, y, z, u, v, w, edgeRow || x == xa || x == xb);
        } else if ((step > 0 && x >= width) || (step < 0 && x < 0)) {
            break;  // every further pixel lies beyond the target
        }
        if (x == xb) break;
        z = z + iz;
        u = u + iu;
        v = v + iv;
        w = w + iw;
        x += step;
    }
}

// Two passes suffice for three vertices. The strict comparison keeps vertices with equal y in
// their given order, which decides which edge becomes e1 and so the direction of the walk.
void StableSortByRow(Vertex p[3]) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i + 1 < 3; ++i) {
            if (p[i + 1].y < p[i].y) {
                const Vertex t = p[i];
                p[i] = p[i + 1];
                p[i + 1] = t;
            }
        }
    }
}

}  // namespace

// Returns 0 only for a null argument or a vertex whose distance from the eye is zero or not a
// number; a triangle wholly outside the target still returns 1.
int32_t DrawTriangle(ImageView* target, const SceneParams* scene, Triangle* triangle) {
    // 1. Rejection.
    if (target == nullptr || scene == nullptr || triangle == nullptr) return 0;
    const float e = static_cast<float>(scene->eyeDistance);
    for (int i = 0; i < 3; ++i) {
        const double ez = static_cast<double>(e) + static_cast<double>(triangle->vertex[i].z);
        if (ez == 0.0 || std::isnan(ez)) return 0;
    }

    // 2. Projection.
    const float cx = static_cast<float>(target->width * 0.5);
    const float cy = static_cast<float>(target->height * 0.5);
    Vertex p[3];
    for (int i = 0; i < 3; ++i) {
        const Vertex& in = triangle->vertex[i];
        // Perspective scale about the target's centre. With eye distance 1000 and z 1000 it is
        // 0.5, so x 300 around a centre of 100 lands on 200. Depth itself stays unscaled for the
        // depth test.
        const double s = static_cast<double>(e) / (static_cast<double>(e) + in.z);
        p[i].x = static_cast<float>(cx + (in.x - static_cast<double>(cx)) * s);
        p[i].y = static_cast<float>(cy + (in.y - static_cast<double>(cy)) * s);
        p[i].z = in.z;
        p[i].u = static_cast<float>(in.u * s);
        p[i].v = static_cast<float>(in.v * s);
        p[i].w = static_cast<float>(s);
    }

    // 3. Order.
    StableSortByRow(p);
    const Vertex& top = p[0];
    const Vertex& middle = p[1];
    const Vertex& bottom = p[2];

    // 4. Light.
    State st{};
    st.target = target;
    st.scene = scene;
    st.texture = triangle->texture;
    st.lightCosine = TriangleLightCosine(triangle, scene->lightDirection);
    st.shading = static_cast<float>(
        PowInt(std::fabs(static_cast<double>(st.lightCosine)) * triangle->impact, triangle->gloss));
    const uint32_t lc = scene->lightColour;
    st.light[0] = (lc >> 16) & 255;
    st.light[1] = (lc >> 8) & 255;
    st.light[2] = lc & 255;
    st.light[3] = 0;
    // Without a texture the colour is the same for the whole triangle, so the register is filled
    // once here and DrawPixel just copies it.
    if (st.texture == nullptr) {
        const uint32_t fc = triangle->colour;
        const int32_t flat[4] = {static_cast<int32_t>((fc >> 16) & 255),
                                 static_cast<int32_t>((fc >> 8) & 255),
                                 static_cast<int32_t>(fc & 255), 0};
        const double pp = st.shading;
        for (int c = 0; c < 4; ++c) {
            const double value = st.lightCosine >= 0.0f ? st.light[c] * pp + flat[c] * (1.0 - pp)
                                                        : flat[c] * (1.0 - pp);
            st.reg[c] = Clamp255(TruncToInt32(value));
        }
    }

    // 5. Rows and sections.
    const int64_t rt = TruncToInt32(top.y);
    const int64_t rm = TruncToInt32(middle.y);
    const int64_t rb = TruncToInt32(bottom.y);
    Section sections[2];
    int count = 0;
    if (rm == rt) {
        sections[count++] = {rt, rb, EdgeBetween(top, bottom, rb - rt),
                             EdgeBetween(middle, bottom, rb - rt)};
    } else if (rb == rm) {
        sections[count++] = {rt, rb, EdgeBetween(top, middle, rb - rt),
                             EdgeBetween(top, bottom, rb - rt)};
    } else {
        // The long edge is split at the middle row using whole rows: for rows 10, 14 and 30, t is
        // 0.2. s keeps top's y, which EdgeBetween does not read.
        const double t = static_cast<double>(rm - rt) / static_cast<double>(rb - rt);
        Vertex s = top;
        s.x = static_cast<float>(top.x + (static_cast<double>(bottom.x) - top.x) * t);
        s.z = static_cast<float>(top.z + (static_cast<double>(bottom.z) - top.z) * t);
        s.u = static_cast<float>(top.u + (static_cast<double>(bottom.u) - top.u) * t);
        s.v = static_cast<float>(top.v + (static_cast<double>(bottom.v) - top.v) * t);
        s.w = static_cast<float>(top.w + (static_cast<double>(bottom.w) - top.w) * t);
        sections[count++] = {rt, rm, EdgeBetween(top, middle, rm - rt),
                             EdgeBetween(top, s, rm - rt)};
        sections[count++] = {rm, rb, EdgeBetween(middle, bottom, rb - rm),
                             EdgeBetween(s, bottom, rb - rm)};
    }

    // 6. Row loop.
    if (target->rowDivisor == 0) target->rowDivisor = 1;
    for (int i = 0; i < count; ++i) {
        Section& section = sections[i];
        int64_t y = section.firstRow;
        // Fewer rows above the target are stepped one at a time without drawing, to keep the
        // accumulated rounding. If the section ends above row 0, the loop below does not run.
        if (y < 0 && -y > kRasterWalkLimit) {
            JumpRows(section.e1, -y);
            JumpRows(section.e2, -y);
            y = 0;
        }
        for (; y <= section.lastRow && y < target->height; ++y) {
            if (y >= 0) {
                DrawSpan(st, y, section.e1, section.e2,
                         y == section.firstRow || y == section.lastRow);
            }
            NextRow(section.e1);
            NextRow(section.e2);
        }
    }
    return 1;
}

}  // namespace literal
