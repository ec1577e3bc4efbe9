// A second, deliberately plain implementation of the Cuboids drawing, written step by step with
// no regard for speed: the triangle rasterizer walks every row and pixel of a triangle, the box
// drawing allocates its strips per box, the frame driver allocates a depth entry per render
// pixel. Tests render frames both ways and compare every byte with the production code.
#pragma once

#include <cstdint>

#include "core/frame_request.h"
#include "core/image_view.h"
#include "core/vector_math.h"
#include "cuboids/cuboid.h"
#include "cuboids/cuboids_settings.h"
#include "cuboids/scene_params.h"

namespace literal {

int32_t DrawTriangle(ImageView* target, const SceneParams* scene, Triangle* triangle);

void RotateCuboidX(Cuboid* cuboid, float degrees);
void RotateCuboidY(Cuboid* cuboid, float degrees);
void RotateCuboidZ(Cuboid* cuboid, float degrees);
void DrawCuboid(ImageView* target, const SceneParams* scene, const Cuboid* cuboid);

int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings);

}  // namespace literal
