// Turning and drawing one box the plain way: strips allocated per box, every face
// tested on its first triangle, faces drawn with the plain rasterizer.
#include <cstdlib>
#include <initializer_list>

#include "core/numeric.h"
#include "literal_pipeline.h"

namespace literal {
namespace {

// Middle of the box: the mean of the four front corners, moved half the thickness into the box.
// The corner order 2, 3, 0 winds opposite to the 0, 1, 3 that DrawCuboid uses, so subtracting this
// normal goes the same way as adding the normal there. Changing one order without the other would
// put the pivot in front of the box.
Vector3 Centre(const Cuboid* cuboid) {
    const float half = cuboid->thickness * 0.5f;
    const Vertex* c = cuboid->corner;
    Vector3 m;
    m.x = static_cast<float>((static_cast<double>(c[0].x) + c[1].x + c[2].x + c[3].x) * 0.25);
    m.y = static_cast<float>((static_cast<double>(c[0].y) + c[1].y + c[2].y + c[3].y) * 0.25);
    m.z = static_cast<float>((static_cast<double>(c[0].z) + c[1].z + c[2].z + c[3].z) * 0.25);
    const Vector3 n = Normalize(
        TriangleNormal(PositionOf(c[2]), PositionOf(c[3]), PositionOf(c[0])));
    Vector3 centre;
    centre.x = static_cast<float>(m.x - static_cast<double>(half) * n.x);
    centre.y = static_cast<float>(m.y - static_cast<double>(half) * n.y);
    centre.z = static_cast<float>(m.z - static_cast<double>(half) * n.z);
    return centre;
}

// Replaces the position alone; the corner keeps its texture coordinates through a turn.
void Store(Vertex& corner, Vector3 p) {
    corner.x = p.x;
    corner.y = p.y;
    corner.z = p.z;
}

// Byte k of a pixel, taken from the high end of the low 24 bits: 0x112233 gives 0x11, 0x22, 0x33
// for k 0, 1, 2. A fourth byte is 0.
uint8_t ColourByte(uint32_t colour, int32_t k) {
    if (k == 0) return static_cast<uint8_t>((colour >> 16) & 255);
    if (k == 1) return static_cast<uint8_t>((colour >> 8) & 255);
    if (k == 2) return static_cast<uint8_t>(colour & 255);
    return 0;
}

// Takes a stored row, so callers first divide v by the picture's rowDivisor. Nothing is clamped:
// column and row must already lie inside the picture. The 64-bit parameters keep the offset
// arithmetic wide.
uint8_t PictureByte(const ImageView* picture, int64_t column, int64_t storedRow, int32_t k) {
    return picture->bits[storedRow * picture->stride + column * picture->bytesPerPixel + k];
}

}  // namespace

void RotateCuboidX(Cuboid* cuboid, float degrees) {
    // Taken once before any corner moves. It depends on all four corners, so computing it again
    // inside the loop would shift the pivot after each store. Only the front corners are turned;
    // DrawCuboid derives the back ones from them.
    const Vector3 centre = Centre(cuboid);
    for (int i : {2, 3, 0, 1}) {
        Store(cuboid->corner[i], RotateAroundX(PositionOf(cuboid->corner[i]), centre, degrees));
    }
}

void RotateCuboidY(Cuboid* cuboid, float degrees) {
    const Vector3 centre = Centre(cuboid);
    for (int i : {2, 3, 0, 1}) {
        Store(cuboid->corner[i], RotateAroundY(PositionOf(cuboid->corner[i]), centre, degrees));
    }
}

void RotateCuboidZ(Cuboid* cuboid, float degrees) {
    const Vector3 centre = Centre(cuboid);
    for (int i : {2, 3, 0, 1}) {
        Store(cuboid->corner[i], RotateAroundZ(PositionOf(cuboid->corner[i]), centre, degrees));
    }
}

// Derives the back of the box from its front corners, then draws the visible faces as two
// triangles each. Side faces take their texture from a two-line strip that joins the edge of the
// back picture to the edge of the front one. If either strip can't be allocated, nothing is drawn.
void DrawCuboid(ImageView* target, const SceneParams* scene, const Cuboid* cuboid) {
    const ImageView* front = cuboid->frontTexture;
    const ImageView* back = cuboid->backTexture;
    // 2.2 The picture the strips are sized by.
    const ImageView* pic = front != nullptr ? front : back;
    const int32_t b = pic != nullptr ? pic->bytesPerPixel : 0;
    // 2.3 Strips, per box.
    const size_t rowBytes = pic != nullptr ? static_cast<size_t>(2) * pic->width * b : 1;
    const size_t columnBytes = pic != nullptr ? static_cast<size_t>(2) * pic->height * b : 1;
    uint8_t* rowStrip = static_cast<uint8_t*>(std::malloc(rowBytes));
    if (rowStrip == nullptr) return;
    uint8_t* columnStrip = static_cast<uint8_t*>(std::malloc(columnBytes));
    if (columnStrip == nullptr) {
        std::free(rowStrip);
        return;
    }

    // 2.4 Back corners.
    const Vertex* c = cuboid->corner;
    const Vector3 n = Normalize(
        TriangleNormal(PositionOf(c[0]), PositionOf(c[1]), PositionOf(c[3])));
    Vertex bc[4];
    const int partner[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        // The copy carries over v and everything else that isn't replaced below.
        bc[i] = c[i];
        bc[i].x = static_cast<float>(c[i].x + static_cast<double>(n.x) * cuboid->thickness);
        bc[i].y = static_cast<float>(c[i].y + static_cast<double>(n.y) * cuboid->thickness);
        bc[i].z = static_cast<float>(c[i].z + static_cast<double>(n.z) * cuboid->thickness);
        // Left and right corners swap u, so the back picture reads the right way round when seen
        // from behind. The strips below rely on this mirroring.
        bc[i].u = c[partner[i]].u;
    }

    // 2.5 Eye point.
    Vector3 eye;
    // The halving is done in integers before the conversion: a width of 101 gives 50, not 50.5.
    eye.x = static_cast<float>(target->width / 2);
    eye.y = static_cast<float>(target->height / 2);
    eye.z = static_cast<float>(scene->eyeDistance);

    // 3. Faces: vertex index 0..3 the corners, 4..7 the back corners.
    const Vertex all[8] = {c[0], c[1], c[2], c[3], bc[0], bc[1], bc[2], bc[3]};
    // Entries 0 to 2 are the first triangle and 3 to 5 the second. They share the diagonal, and
    // the order within a row sets the winding that the visibility test depends on.
    const int faces[6][6] = {
        {0, 1, 3, 3, 2, 0},  // front
        {5, 4, 6, 6, 7, 5},  // back
        {0, 4, 5, 5, 1, 0},  // top
        {7, 6, 2, 2, 3, 7},  // bottom
        {2, 6, 4, 4, 0, 2},  // left
        {5, 7, 3, 3, 1, 5},  // right
    };
    for (int f = 0; f < 6; ++f) {
        Triangle first{};
        for (int k = 0; k < 3; ++k) first.vertex[k] = all[faces[f][k]];
        // Both triangles of a face lie in one plane with the same winding, so the first one
        // decides for both.
        if (IsTriangleVisible(&first, eye) == 0) continue;
        Triangle second{};
        for (int k = 0; k < 3; ++k) second.vertex[k] = all[faces[f][3 + k]];

        // Declared outside the branches because first.texture may point to it until both triangles
        // are drawn.
        ImageView strip{};
        if (f == 0) {
            first.colour = cuboid->frontColour;
            first.impact = cuboid->frontImpact;
            first.gloss = cuboid->frontGloss;
            first.texture = front;
        } else if (f == 1) {
            first.colour = cuboid->backColour;
            first.impact = cuboid->backImpact;
            first.gloss = cuboid->backGloss;
            first.texture = back;
        } else if (pic == nullptr) {
            first.impact = cuboid->frontImpact;
            first.gloss = cuboid->frontGloss;
            // With no picture at all, top and left take the front colour, bottom and right the
            // back colour.
            first.colour = (f == 2 || f == 4) ? cuboid->frontColour : cuboid->backColour;
            first.texture = nullptr;
        } else {
            first.impact = cuboid->frontImpact;
            first.gloss = cuboid->frontGloss;
            first.colour = cuboid->frontColour;
            // (u, v) per vertex index 0..7; unused entries stay 0.
            float su[8] = {}, sv[8] = {};
            if (f == 2 || f == 3) {
                // 5. Row strip: row 0 the back picture's edge line, row 1 the front's.
                const Vertex& lo = f == 2 ? c[0] : c[2];
                const Vertex& hi = f == 2 ? c[1] : c[3];
                // Columns 0 to W are filled, both ends included, so a vertex at u = W still has a
                // texel. An edge from u 10 to u 20 gives W = 10 and 11 pixels per row.
                const int32_t W = TruncToInt32(static_cast<double>(hi.u) - lo.u);
                strip = ImageView{rowStrip, b, pic->width * b, W, 2, 1};
                for (int32_t i = 0; i <= W; ++i) {
                    for (int32_t k = 0; k < b; ++k) {
                        // The back line is read from hi.u downwards and the front line from lo.u
                        // upwards, because the back picture is mirrored. With u from 10 to 20,
                        // strip column 0 pairs back column 20 with front column 10.
                        uint8_t* row0 = rowStrip + 0 * strip.stride + i * b + k;
                        uint8_t* row1 = rowStrip + 1 * strip.stride + i * b + k;
                        *row0 = back != nullptr
                                    ? PictureByte(back, TruncToInt32(hi.u) - i,
                                                  TruncToInt32(lo.v / static_cast<double>(
                                                                           back->rowDivisor)),
                                                  k)
                                    : ColourByte(cuboid->backColour, k);
                        *row1 = front != nullptr
                                    ? PictureByte(front, TruncToInt32(lo.u) + i,
                                                  TruncToInt32(lo.v / static_cast<double>(
                                                                           front->rowDivisor)),
                                                  k)
                                    : ColourByte(cuboid->frontColour, k);
                    }
                }
                // ci + 1 is the other end of the edge and adding 4 gives the matching back corner.
                // Front corners get v = 1 and back corners v = 0, matching the strip rows.
                const int ci = f == 2 ? 0 : 2;  // corner on the edge with the smaller column
                su[ci] = 0;
                sv[ci] = 1;
                su[4 + ci] = 0;
                sv[4 + ci] = 0;
                su[4 + ci + 1] = static_cast<float>(W);
                sv[4 + ci + 1] = 0;
                su[ci + 1] = static_cast<float>(W);
                sv[ci + 1] = 1;
            } else {
                // 6. Column strip: column 0 the back picture's edge line, column 1 the front's.
                const bool left = f == 4;
                const Vertex& upper = left ? c[0] : c[1];
                const Vertex& lower = left ? c[2] : c[3];
                const int32_t H = TruncToInt32(static_cast<double>(lower.v) - upper.v);
                int32_t r;
                // The left face prefers the front picture's divisor and the right face the back's;
                // each falls back to the picture that exists.
                if (left) {
                    r = front != nullptr ? front->rowDivisor : back->rowDivisor;
                } else {
                    r = back != nullptr ? back->rowDivisor : front->rowDivisor;
                }
                strip = ImageView{columnStrip, b, 2 * b, 2, H, r};
                // Mirroring again: the left side of the box meets the back picture at c[1].u, the
                // right side at c[0].u.
                const int32_t backColumn = TruncToInt32(left ? c[1].u : c[0].u);
                const int32_t frontColumn = TruncToInt32(left ? c[0].u : c[1].u);
                const int32_t startRow = TruncToInt32(upper.v);
                // j counts in units of v and s in stored rows of the strip. With H = 10 and r = 2,
                // j runs 0, 2, ... 10 and fills strip rows 0 to 5.
                for (int32_t j = 0; j <= H; j += r) {
                    const int32_t s = j / r;
                    for (int32_t k = 0; k < b; ++k) {
                        uint8_t* col0 = columnStrip + s * 2 * b + 0 * b + k;
                        uint8_t* col1 = columnStrip + s * 2 * b + 1 * b + k;
                        *col0 = back != nullptr
                                    ? PictureByte(back, backColumn, (startRow + j) / back->rowDivisor, k)
                                    : ColourByte(cuboid->backColour, k);
                        *col1 = front != nullptr ? PictureByte(front, frontColumn,
                                                               (startRow + j) / front->rowDivisor, k)
                                                 : ColourByte(cuboid->frontColour, k);
                    }
                }
                const int ci = left ? 0 : 1;  // corner on the edge with the smaller row
                su[4 + ci] = 0;
                sv[4 + ci] = 0;
                su[4 + ci + 2] = 0;
                sv[4 + ci + 2] = static_cast<float>(H);
                su[ci] = 1;
                sv[ci] = 0;
                su[ci + 2] = 1;
                sv[ci + 2] = static_cast<float>(H);
            }
            first.texture = &strip;
            // Replaces the picture coordinates with strip coordinates; positions stay. Front and
            // back faces skip this and keep their own u and v.
            for (int k = 0; k < 3; ++k) {
                first.vertex[k].u = su[faces[f][k]];
                first.vertex[k].v = sv[faces[f][k]];
                second.vertex[k].u = su[faces[f][3 + k]];
                second.vertex[k].v = sv[faces[f][3 + k]];
            }
        }
        // Copied after the branches, once the first triangle's colour, shading and texture are
        // settled.
        second.colour = first.colour;
        second.impact = first.impact;
        second.gloss = first.gloss;
        second.texture = first.texture;
        // Both draws must come before the next face, which may refill the same strip buffer. The
        // qualified name rules out argument-dependent lookup, which could also find a DrawTriangle
        // in the namespace of the argument types.
        literal::DrawTriangle(target, scene, &first);
        literal::DrawTriangle(target, scene, &second);
    }

    // 8. Release.
    std::free(rowStrip);
    std::free(columnStrip);
}

}  // namespace literal
