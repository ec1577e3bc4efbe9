// The baseline (SSE2) copy of the rasterizer and the choice between the copies.
#include "triangle_rasterizer.h"

#include "core/vector_path.h"
#include "triangle_raster_body.h"

// Compiles the shared rasterizer body for the baseline target, as no target header or RASTER_
// macro precedes its include, and sends draws and pre-tests to the copy for the active vector
// path.
int32_t DrawTriangleSse2(ImageView* target, const SceneParams* scene, Triangle* triangle) {
    return DrawTriangleOnThisPath(target, scene, triangle);
}

int32_t DrawTriangle(ImageView* target, const SceneParams* scene, Triangle* triangle) {
    switch (ActiveVectorPath()) {
        case VectorPath::Avx512: return DrawTriangleAvx512(target, scene, triangle);
        case VectorPath::Avx2: return DrawTriangleAvx2(target, scene, triangle);
        // Breaks instead of returning, so a value without a case also reaches the baseline call
        // below.
        case VectorPath::Sse2: break;
    }
    return DrawTriangleOnThisPath(target, scene, triangle);
}

// A path added to DrawTriangle's switch needs its case here too, or test and drawing would run
// different copies.
bool TriangleMayDraw(const ImageView* target, const SceneParams* scene, const Triangle* triangle) {
    switch (ActiveVectorPath()) {
        case VectorPath::Avx512: return TriangleMayDrawAvx512(target, scene, triangle);
        case VectorPath::Avx2: return TriangleMayDrawAvx2(target, scene, triangle);
        case VectorPath::Sse2: break;
    }
    return TriangleMayDrawOnThisPath(target, scene, triangle);
}
