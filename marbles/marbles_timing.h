// The frame-wide timing of a Marbles frame: the direction-adjusted progress, the movement
// progress and the cross-fade factor.
#pragma once

#include "marbles_settings.h"

struct MarblesTiming {
    float progress;         // p: the request's progress, reversed for "Viewer to Surface"
    float movement;         // K: 0 while p is at most timeStatic, then rising to 1 at p = 1
    bool crossFade;         // p is at most timeXFade: the output fades from the marble source
    float crossFadeFactor;  // f = p / timeXFade; 0 when both are 0
};

MarblesTiming MarblesTimingAt(const MarblesSettings& settings, float progress);
