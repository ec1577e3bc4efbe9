// The AVX-512 copy of the rasterizer: the same code compiled with AVX-512 (F, BW, DQ, VL), whose
// textured spans take eight pixels a group (lanes_avx512.h). Only called where
// SupportedVectorPath() is Avx512. As for the AVX2 copy (triangle_rasterizer_avx2.cpp), every header
// whose functions have external linkage is included before the target changes.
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

#include "core/avx512_target_begin.h"
#define RASTER_AVX512 1
#include "triangle_raster_body.h"

int32_t DrawTriangleAvx512(ImageView* target, const SceneParams* scene, Triangle* triangle) {
    return DrawTriangleOnThisPath(target, scene, triangle);
}

bool TriangleMayDrawAvx512(const ImageView* target, const SceneParams* scene,
                           const Triangle* triangle) {
    return TriangleMayDrawOnThisPath(target, scene, triangle);
}
#include "core/avx512_target_end.h"
