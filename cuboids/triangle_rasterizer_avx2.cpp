// The AVX2 copy of the rasterizer: the same code compiled with AVX2 (wider registers and
// three-operand instructions; no fused multiply-add, which AVX2 does not include). Only called
// where SupportedVectorPath() is Avx2 or wider.
//
// Every header whose functions have external linkage is included before the target changes, so
// the copies the linker keeps of those functions stay baseline code; the rasterizer's own code
// (triangle_raster_body.h, texel_colour.h) has internal linkage and is compiled here for AVX2.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/image_view.h"
#include "core/numeric.h"
#include "core/vector_math.h"
#include "depth_cull.h"
#include "repeated_sum.h"
#include "scene_params.h"
#include "triangle_rasterizer.h"

#include "core/avx2_target_begin.h"
#define RASTER_AVX2 1
#include "triangle_raster_body.h"

int32_t DrawTriangleAvx2(ImageView* target, const SceneParams* scene, Triangle* triangle) {
    return DrawTriangleOnThisPath(target, scene, triangle);
}

bool TriangleMayDrawAvx2(const ImageView* target, const SceneParams* scene,
                         const Triangle* triangle) {
    return TriangleMayDrawOnThisPath(target, scene, triangle);
}
#include "core/avx2_target_end.h"
