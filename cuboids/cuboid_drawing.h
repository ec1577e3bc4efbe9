// Drawing of one box: back corners, culling of the faces that turn away from the viewer, and
// the visible faces handed to the rasterizer as two triangles each.
#pragma once

#include "core/image_view.h"
#include "cuboid.h"
#include "raster_band.h"
#include "scene_params.h"
#include "side_strips.h"

// The eight corners of cuboid: its front corners 0..3 and the corners behind them 4..7, the
// thickness away along the front face's unit normal, each taking the u of its partner on the
// same horizontal edge (which mirrors the back picture).
void BoxCorners(const Cuboid& cuboid, Vertex v[8]);

// The render rows a box with corners v can reach in target, widened for the rasterizer's
// roundings: no triangle between the corners draws a row above top or below bottom. Unbounded
// when a corner does not project to a number.
struct RowReach {
    double top, bottom;
};
RowReach BoxRowReach(const Vertex v[8], const ImageView& target, uint32_t eyeDistance);

// True when a box of that reach draws nothing in the band's rows.
inline bool ReachMissesBand(const RowReach& reach, const RasterBand& band) {
    return reach.bottom < band.firstRow || reach.top > band.lastRow + 1.0;
}

// Draws the faces of cuboid, whose corners are v (BoxCorners), into target.
void DrawBoxFaces(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                  const Vertex v[8], const StripScratch& scratch);

// Draws cuboid into target: its corners (BoxCorners), then its faces (DrawBoxFaces). The front
// face shows the front picture, the back face the back picture mirrored left-right, the four
// sides strips of both pictures' edge lines built in scratch. Nothing is drawn when scratch
// does not fit the cuboid's pictures. Every corner's u and v must lie inside the pictures.
void DrawCuboid(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                const StripScratch& scratch);
