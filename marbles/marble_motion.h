// Moving the light and the marbles for one frame.
#pragma once

#include <cstdint>

#include "marble.h"
#include "marble_grid.h"
#include "marble_renderer.h"
#include "marbles_settings.h"

// The frame's light at movement progress K: fixed at lightPos1, moving linearly to lightPos2,
// or lightPos1 turned about the origin by the light angles times K (whole degrees, about X,
// then Y, then Z). Any other light mode is fixed.
MarbleLight MarbleLightAt(const MarblesSettings& settings, float movement);

// Gives every marble of the grid (built by BuildMarbles in a width x height render space) its
// depth, its relative rotation about the picture centre, its travel and its spread colour at
// movement progress K. A motion other than board or random counts as distance motion.
void MoveMarbles(const MarblesSettings& settings, const MarbleGrid& grid, int32_t width,
                 int32_t height, float movement, Marble* marbles);

// MoveMarbles for marbles first .. end - 1 only, which BuildMarbles has built (the others may
// not be yet), so that parts of the grid can be moved at once.
void MoveMarbleRange(const MarblesSettings& settings, const MarbleGrid& grid, int32_t width,
                     int32_t height, float movement, int64_t first, int64_t end, Marble* marbles);
