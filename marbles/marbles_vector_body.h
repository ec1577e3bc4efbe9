// Marbles' per-pixel vector code (marbles_vector_code.h), included by one source file per
// instruction set after its target options are set. Everything here has internal linkage, so
// each file keeps its own copy.
#pragma once

#include "byte_blend_body.h"
#include "marble_roots_body.h"
#include "marble_run_body.h"
#include "marbles_vector_code.h"

namespace {

constexpr MarblesVectorCode kThisPathCode{ShadeRunOnThisPath, ShadeRowsOnThisPath, FillColumnsOnThisPath,
                                          FillRowsOnThisPath, CoverRowsOnThisPath,
                                          MarbleRootsOnThisPath,
                                          MarbleCosinesOnThisPath, BlendBytesOnThisPath,
                                          ScaleBlocksOnThisPath};

}  // namespace
