// Sine and cosine in double precision, computed from plain IEEE operations so that the native
// build and both Windows builds produce the same bits (the C libraries of the three differ).
#pragma once

struct SineCosine {
    double sine;
    double cosine;
};

// Accurate to about one unit in the last place for |radians| below 1e6; larger arguments still
// give a deterministic value within -1..1. Not-a-number and infinities give not-a-number.
SineCosine SinCos(double radians);
