// Scan conversion of one triangle of a cuboid face: perspective projection about the target's
// centre, one or two sections of rows, depth test, flat or bilinearly filtered and lit texture
// colour, optional white outline.
#pragma once

#include <cstdint>

#include "core/image_view.h"
#include "core/vector_math.h"
#include "scene_params.h"

// A walk that starts outside the target steps through the rows above it (or the pixels of a
// row before it) one addition at a time while there are at most this many of them; from
// farther out it jumps to the target's edge at once, each running value becoming
// value + increment * count in double. This keeps a triangle that projects far beyond the
// target (a corner close to the viewer's plane) from walking billions of rows or pixels.
constexpr int64_t kRasterWalkLimit = 65536;

// Draws triangle into target. Returns 0, writing nothing, when a pointer is null, when a vertex
// lies in the viewer's plane (eyeDistance + z is 0 or not a number), or when the records break
// their limits (target bytesPerPixel outside 1..4, a texture with fewer bytes per pixel than
// the target or a row divisor below 1, a negative target row divisor). Otherwise returns 1,
// also when no pixel is written. Writes triangle->normal, and target->rowDivisor when it is 0
// (it becomes 1).
//
// A textured pixel whose texel lies outside the texture repeats the colour last shaded for the
// triangle; before any texel of the triangle has been shaded it takes the shaded texel nearest
// to it inside the texture (black for a texture without texels). Shaded channels are clamped to
// 0..255.
// Runs the copy of the active vector path (ActiveVectorPath(): AVX-512, AVX2 or SSE2); all give
// the same pixels.
int32_t DrawTriangle(ImageView* target, const SceneParams* scene, Triangle* triangle);

// The copies themselves; DrawTriangleAvx2 only where SupportedVectorPath() is Avx2 or wider,
// DrawTriangleAvx512 only where it is Avx512.
int32_t DrawTriangleSse2(ImageView* target, const SceneParams* scene, Triangle* triangle);
int32_t DrawTriangleAvx2(ImageView* target, const SceneParams* scene, Triangle* triangle);
int32_t DrawTriangleAvx512(ImageView* target, const SceneParams* scene, Triangle* triangle);

// False when DrawTriangle with the same arguments would write no pixel and no depth entry: a
// pixel of the triangle could not pass the depth test anywhere in the rows drawn, or the
// arguments are refused. Reads the vertex positions and the texture's record, never its texels,
// so a caller can test a triangle before it fills the texture. True does not promise a pixel.
bool TriangleMayDraw(const ImageView* target, const SceneParams* scene, const Triangle* triangle);
// Its AVX2 and AVX-512 copies, which TriangleMayDraw runs where DrawTriangle runs
// DrawTriangleAvx2 or DrawTriangleAvx512.
bool TriangleMayDrawAvx2(const ImageView* target, const SceneParams* scene,
                         const Triangle* triangle);
bool TriangleMayDrawAvx512(const ImageView* target, const SceneParams* scene,
                           const Triangle* triangle);
