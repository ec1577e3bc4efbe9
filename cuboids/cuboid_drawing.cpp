#include "cuboid_drawing.h"

#include <cmath>

#include "depth_cull.h"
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

namespace {

// Where the projected corners of a box lie, as the rasterizer projects them (in double here,
// without the rounding to float, so give or take a part in a million).
struct CornerReach {
    double top, bottom, left, right;  // rows and columns
    double nearest, depthReach;       // the smallest depth and the largest magnitude of one
    bool finite;      // false when a corner does not project to a number
    bool rowsFinite;  // false when a corner's row is not a number
};

CornerReach ProjectedCorners(const Vertex v[8], const ImageView& target, uint32_t eyeDistance) {
    const double e = static_cast<float>(eyeDistance);
    const double cx = static_cast<float>(target.width * 0.5);
    const double cy = static_cast<float>(target.height * 0.5);
    CornerReach reach{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, 0.0, true, true};
    for (int i = 0; i < 8; ++i) {
        const double s = e / (e + v[i].z);
        const double x = cx + (static_cast<double>(v[i].x) - cx) * s;
        const double y = cy + (static_cast<double>(v[i].y) - cy) * s;
        if (!std::isfinite(y)) reach.rowsFinite = false;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(v[i].z)) reach.finite = false;
        // Plain comparisons: a value that is not a number is caught above.
        reach.top = y < reach.top ? y : reach.top;
        reach.bottom = y > reach.bottom ? y : reach.bottom;
        reach.left = x < reach.left ? x : reach.left;
        reach.right = x > reach.right ? x : reach.right;
        reach.nearest = v[i].z < reach.nearest ? v[i].z : reach.nearest;
        const double magnitude = std::fabs(v[i].z);
        reach.depthReach = magnitude > reach.depthReach ? magnitude : reach.depthReach;
    }
    return reach;
}

// Rows or columns beyond the reach of the corners, for the roundings of the projection to
// float: two, and a part in a million of the farthest.
double ProjectionSlack(double low, double high) {
    return 2.0 + 1e-6 * std::fmax(std::fabs(low), std::fabs(high));
}

// The render rows a box drawn by the scene can still change: none when count is 0; the whole
// stretch it may draw when count is -1 (nothing known); else rows first..last.
struct BoxRows {
    int32_t count;
    int64_t first, last;
};

// The rows in which a triangle between the corners v can draw a pixel, within the rows the
// scene draws: every pixel of such a triangle lies inside the corners' reach (its columns
// widened by the rounding of the walk, as FindOpenRows widens a triangle's), at a depth no
// nearer than the nearest corner's, less the walk's rounding; a stored row whose depth entries
// there all lie at most 0.01 beyond that is closed to every such pixel, and stays closed while
// the box is drawn (entries only fall). The closed rows above the first open one and below the
// last are left out.
BoxRows BoxOpenRows(const ImageView& target, const SceneParams& scene, const Vertex v[8]) {
    const BoxRows unknown{-1, 0, 0}, none{0, 0, 0};
    if (scene.depth == nullptr || target.width <= 0 || target.height <= 0) return unknown;
    const CornerReach reach = ProjectedCorners(v, target, scene.eyeDistance);
    if (!reach.finite || !(reach.depthReach < 1e6) ||
        !(std::fmax(std::fabs(reach.top), std::fabs(reach.bottom)) < 1e8) ||
        !(std::fmax(std::fabs(reach.left), std::fabs(reach.right)) < 1e8)) {
        return unknown;
    }
    const double rowSlack = ProjectionSlack(reach.top, reach.bottom);
    const double top = std::floor(reach.top - rowSlack), bottom = std::ceil(reach.bottom + rowSlack);
    const double rows = bottom - top + 4.0;
    const double columnSlack = ProjectionSlack(reach.left, reach.right);
    const double xReach = std::fmax(std::fabs(reach.left), std::fabs(reach.right)) + columnSlack;
    const double drift = 1.0 + columnSlack + WalkRoundingSlack(rows, xReach);
    const double depthSlack =
        WalkRoundingSlack(rows, reach.depthReach) + reach.depthReach * 8e-6;
    const double limit = reach.nearest - depthSlack + 0.01;

    const int32_t rowDivisor = target.rowDivisor < 1 ? 1 : target.rowDivisor;
    int64_t firstRow = 0, lastRow = target.height - 1, depthFirstRow = 0;
    if (scene.band != nullptr) {
        firstRow = std::max<int64_t>(scene.band->firstRow, 0);
        lastRow = std::min<int64_t>(scene.band->lastRow, target.height - 1);
        depthFirstRow = scene.band->firstStoredRow;
    }
    firstRow = std::max<int64_t>(firstRow, static_cast<int64_t>(top));
    lastRow = std::min<int64_t>(lastRow, static_cast<int64_t>(bottom));
    const int64_t firstColumn = std::max<int64_t>(FloorSmall(reach.left - drift), 0);
    const int64_t lastColumn = std::min<int64_t>(FloorSmall(reach.right + drift), target.width - 1);
    if (firstRow > lastRow || firstColumn > lastColumn) return none;  // no pixel in the rows
    const DepthRows depth{scene.depth, target.width, static_cast<int32_t>(depthFirstRow)};
    int64_t firstStored = firstRow / rowDivisor, lastStored = lastRow / rowDivisor;
    if (firstColumn == 0 && lastColumn == target.width - 1) {
        firstStored += ClosedRowsFrom(depth, firstStored, lastStored - firstStored + 1, limit);
        if (firstStored > lastStored) return none;
        lastStored -= ClosedRowsUpTo(depth, lastStored, lastStored - firstStored, limit);
    } else {
        while (firstStored <= lastStored &&
               DepthRowClosed(depth, firstStored, firstColumn, lastColumn, limit)) {
            ++firstStored;
        }
        if (firstStored > lastStored) return none;
        while (lastStored > firstStored &&
               DepthRowClosed(depth, lastStored, firstColumn, lastColumn, limit)) {
            --lastStored;
        }
    }
    return BoxRows{1, std::max<int64_t>(firstRow, firstStored * rowDivisor),
                   std::min<int64_t>(lastRow, lastStored * rowDivisor + rowDivisor - 1)};
}

}  // namespace

// Every corner's projected row as the rasterizer projects it, give or take two rows for its
// float roundings; a triangle between corners draws no row beyond theirs.
RowReach BoxRowReach(const Vertex v[8], const ImageView& target, uint32_t eyeDistance) {
    const CornerReach reach = ProjectedCorners(v, target, eyeDistance);
    if (!reach.rowsFinite) return RowReach{-HUGE_VAL, HUGE_VAL};
    const double slack = ProjectionSlack(reach.top, reach.bottom);
    return RowReach{reach.top - slack, reach.bottom + slack};
}

void DrawCuboid(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                const StripScratch& scratch) {
    Vertex v[8];
    BoxCorners(*cuboid, v);
    DrawBoxFaces(target, scene, cuboid, v, scratch);
}

namespace {

// The faces of cuboid, whose corners are v and whose strips are built from picture.
void DrawFaces(ImageView* target, const SceneParams* scene, const Cuboid* cuboid, const Vertex v[8],
               const StripScratch& scratch, const ImageView* picture) {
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

}  // namespace

void DrawBoxFaces(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                  const Vertex v[8], const StripScratch& scratch) {
    const ImageView* picture = StripPicture(*cuboid);
    if (!StripScratchFits(scratch, picture)) return;
    const BoxRows rows = BoxOpenRows(*target, *scene, v);
    if (rows.count == 0) return;
    if (rows.count < 0) {
        DrawFaces(target, scene, cuboid, v, scratch, picture);
        return;
    }
    // The faces are drawn in the open rows only: a band of them, on a copy of the scene's own
    // band (notes and exits go on into it, and it is put back after the box).
    RasterBand drawn = scene->band != nullptr
                           ? *scene->band
                           : MakeRasterBand(0, target->height - 1, 0, false, nullptr);
    const int32_t bandFirst = drawn.firstRow, bandLast = drawn.lastRow;
    drawn.firstRow = static_cast<int32_t>(rows.first);
    drawn.lastRow = static_cast<int32_t>(rows.last);
    SceneParams within = *scene;
    within.band = &drawn;
    DrawFaces(target, &within, cuboid, v, scratch, picture);
    if (scene->band != nullptr) {
        drawn.firstRow = bandFirst;
        drawn.lastRow = bandLast;
        *scene->band = drawn;
    }
}
