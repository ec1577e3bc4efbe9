// A literal Marbles frame: every step taken one by one in its plainest form (per-pixel tests
// over each marble's whole box, a bubble sort for the depth order, per-byte fades). The
// effect's own frame path must produce exactly its pixels.
#pragma once

#include <cstdint>

#include "core/frame_request.h"
#include "marble_renderer.h"
#include "marbles_settings.h"

// Spheres that reach the eye's plane (no farther ahead of the eye than their radius) are never
// drawn by the effect; drawing them anyway shows which frames that rule changes.
enum class NearEyeSpheres { Skipped, Drawn };

int32_t RenderMarblesLiterally(const FrameSetup& frame, const MarblesSettings& settings,
                               NearEyeSpheres nearEye = NearEyeSpheres::Skipped);

// One marble drawn pixel by pixel over its whole clamped box.
void DrawMarbleLiterally(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                         float radius, const MarbleShade* shade, float opacity,
                         NearEyeSpheres nearEye = NearEyeSpheres::Skipped);
