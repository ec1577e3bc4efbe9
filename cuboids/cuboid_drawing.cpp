#include "cuboid_drawing.h"

#include <cmath>

#include "raster_band.h"
#include "triangle_rasterizer.h"

namespace {

enum class Face { Front, Back, Top, Bottom, Left, Right };

// The faces in drawing order; vertex indices 0..3 are the front corners, 4..7 the back
// corners. Every winding makes TriangleNormal point into the box.
struct FaceTriangles {
    Face face;
    int first[3];
    int second[3];
};

constexpr FaceTriangles kFaces[6] = {
    {Face::Front, {0, 1, 3}, {3, 2, 0}},  {Face::Back, {5, 4, 6}, {6, 7, 5}},
    {Face::Top, {0, 4, 5}, {5, 1, 0}},    {Face::Bottom, {7, 6, 2}, {2, 3, 7}},
    {Face::Left, {2, 6, 4}, {4, 0, 2}},   {Face::Right, {5, 7, 3}, {3, 1, 5}},
};

// The front corners at the ends of the edge each side face's strip is taken along (faces in
// kFaces order; the front and back faces have none).
constexpr int kStripEdge[6][2] = {{0, 0}, {0, 0}, {0, 1}, {2, 3}, {0, 2}, {1, 3}};

// The back corner behind front corner i takes the u of its partner on the same horizontal
// edge, which mirrors the back picture.
constexpr int kMirrorPartner[4] = {1, 0, 3, 2};

void SetSurface(Triangle& t, uint32_t colour, float impact, int32_t gloss,
                const ImageView* texture) {
    t.colour = colour;
    t.impact = impact;
    t.gloss = gloss;
    t.texture = texture;
}

bool IsRowFace(Face face) { return face == Face::Top || face == Face::Bottom; }

// Texels along a side face's strip from which building the strip costs more than first testing
// whether either of the face's triangles can draw at all (in a tall thin frame most cannot).
constexpr float kTestedStripTexels = 64.0f;

// True when the side face whose front edge runs from corner a to corner b may draw: short strips
// are always built; a long one only when a triangle of the face passes TriangleMayDraw.
bool SideMayDraw(const ImageView* target, const SceneParams* scene, const Vertex v[8],
                 const FaceTriangles& face, const Vertex& a, const Vertex& b) {
    if (std::fabs(b.u - a.u) < kTestedStripTexels && std::fabs(b.v - a.v) < kTestedStripTexels) {
        return true;
    }
    Triangle t{};
    for (int k = 0; k < 3; ++k) t.vertex[k] = v[face.first[k]];
    if (TriangleMayDraw(target, scene, &t)) return true;
    for (int k = 0; k < 3; ++k) t.vertex[k] = v[face.second[k]];
    return TriangleMayDraw(target, scene, &t);
}

// Strip texture coordinates of vertex `index` on a side face: row strips run u from 0 to the
// strip width along the edge and v from 0 (back) to 1 (front); column strips run u from 0
// (back) to 1 (front) and v from 0 to the strip height.
void SetStripCoordinates(Vertex& vertex, int index, Face face, float extent) {
    const bool front = index < 4;
    if (IsRowFace(face)) {
        vertex.u = (index % 4) % 2 == 1 ? extent : 0.0f;
        vertex.v = front ? 1.0f : 0.0f;
    } else {
        vertex.u = front ? 1.0f : 0.0f;
        vertex.v = (index % 4) >= 2 ? extent : 0.0f;
    }
}

}  // namespace

void BoxCorners(const Cuboid& cuboid, Vertex v[8]) {
    for (int i = 0; i < 4; ++i) v[i] = cuboid.corner[i];
    const Vector3 n = Normalize(TriangleNormal(PositionOf(v[0]), PositionOf(v[1]),
                                               PositionOf(v[3])));
    const double thickness = cuboid.thickness;
    for (int i = 0; i < 4; ++i) {
        Vertex& b = v[4 + i];
        b = v[i];
        b.x = static_cast<float>(v[i].x + n.x * thickness);
        b.y = static_cast<float>(v[i].y + n.y * thickness);
        b.z = static_cast<float>(v[i].z + n.z * thickness);
        b.u = v[kMirrorPartner[i]].u;
    }
}

// Every corner's projected row as the rasterizer projects it, give or take two rows for its
// float roundings; a triangle between corners draws no row beyond theirs.
RowReach BoxRowReach(const Vertex v[8], const ImageView& target, uint32_t eyeDistance) {
    const double e = static_cast<float>(eyeDistance);
    const double cy = static_cast<float>(target.height * 0.5);
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (int i = 0; i < 8; ++i) {
        const double y = cy + (static_cast<double>(v[i].y) - cy) * (e / (e + v[i].z));
        if (!std::isfinite(y)) return RowReach{-HUGE_VAL, HUGE_VAL};
        low = std::fmin(low, y);
        high = std::fmax(high, y);
    }
    const double slack = 2.0 + 1e-6 * std::fmax(std::fabs(low), std::fabs(high));
    return RowReach{low - slack, high + slack};
}

void DrawCuboid(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                const StripScratch& scratch) {
    Vertex v[8];
    BoxCorners(*cuboid, v);
    DrawBoxFaces(target, scene, cuboid, v, scratch);
}

void DrawBoxFaces(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                  const Vertex v[8], const StripScratch& scratch) {
    const ImageView* picture = StripPicture(*cuboid);
    if (!StripScratchFits(scratch, picture)) return;
    RasterBand* const band = scene->band;
    const Vector3 eye{static_cast<float>(target->width / 2), static_cast<float>(target->height / 2),
                      static_cast<float>(scene->eyeDistance)};

    for (int32_t f = 0; f < 6; ++f) {
        const FaceTriangles& face = kFaces[f];
        Triangle t{};
        for (int k = 0; k < 3; ++k) t.vertex[k] = v[face.first[k]];
        if (IsTriangleVisible(&t, eye) == 0) continue;

        ImageView strip{};
        float extent = 0.0f;
        bool stripped = false;
        switch (face.face) {
            case Face::Front:
                SetSurface(t, cuboid->frontColour, cuboid->frontImpact, cuboid->frontGloss,
                           cuboid->frontTexture);
                break;
            case Face::Back:
                SetSurface(t, cuboid->backColour, cuboid->backImpact, cuboid->backGloss,
                           cuboid->backTexture);
                break;
            default:
                if (picture == nullptr) {
                    // Flat sides: the front colour along the smaller row and column.
                    const bool frontSide = face.face == Face::Top || face.face == Face::Left;
                    SetSurface(t, frontSide ? cuboid->frontColour : cuboid->backColour,
                               cuboid->frontImpact, cuboid->frontGloss, nullptr);
                    break;
                }
                if (!SideMayDraw(target, scene, v, face, cuboid->corner[kStripEdge[f][0]],
                                 cuboid->corner[kStripEdge[f][1]])) {
                    continue;
                }
                SetSurface(t, cuboid->frontColour, cuboid->frontImpact, cuboid->frontGloss, &strip);
                if (IsRowFace(face.face)) {
                    strip = BuildRowStrip(
                        *cuboid, face.face == Face::Top ? RowStripEdge::Top : RowStripEdge::Bottom,
                        scratch.rowStrip);
                    extent = static_cast<float>(strip.width);
                } else {
                    strip = BuildColumnStrip(*cuboid,
                                             face.face == Face::Left ? ColumnStripEdge::Left
                                                                     : ColumnStripEdge::Right,
                                             scratch.columnStrip);
                    extent = static_cast<float>(strip.height);
                }
                stripped = true;
                break;
        }
        if (stripped) {
            for (int k = 0; k < 3; ++k) SetStripCoordinates(t.vertex[k], face.first[k], face.face, extent);
        }
        if (band != nullptr) band->triangle = band->box * 12 + static_cast<uint32_t>(2 * f);
        DrawTriangle(target, scene, &t);
        if (band != nullptr) ++band->triangle;

        for (int k = 0; k < 3; ++k) {
            t.vertex[k] = v[face.second[k]];
            if (stripped) SetStripCoordinates(t.vertex[k], face.second[k], face.face, extent);
        }
        DrawTriangle(target, scene, &t);
    }
}
