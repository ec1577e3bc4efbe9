// A contact sheet: the frames of a transition side by side in rows on a dark background, each
// labelled below with its progress ("p=0.250").
#pragma once

#include <cstdint>
#include <vector>

#include "frame.h"

// Columns of the sheet when none are asked for: near a square arrangement.
int32_t SheetColumns(int32_t frameCount);

// The sheet of frames (all of one size) with their progress values, columns tiles a row.
Frame MakeContactSheet(const std::vector<Frame>& frames, const std::vector<float>& progress,
                       int32_t columns);
