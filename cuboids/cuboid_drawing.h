// Drawing of one box: back corners, culling of the faces that turn away from the viewer, and
// the visible faces handed to the rasterizer as two triangles each.
#pragma once

#include "core/image_view.h"
#include "cuboid.h"
#include "scene_params.h"
#include "side_strips.h"

// Draws cuboid into target. The front face shows the front picture, the back face the back
// picture mirrored left-right, the four sides strips of both pictures' edge lines built in
// scratch. Nothing is drawn when scratch does not fit the cuboid's pictures. Every corner's
// u and v must lie inside the pictures.
void DrawCuboid(ImageView* target, const SceneParams* scene, const Cuboid* cuboid,
                const StripScratch& scratch);
