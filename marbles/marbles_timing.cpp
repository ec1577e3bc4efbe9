#include "marbles_timing.h"

MarblesTiming MarblesTimingAt(const MarblesSettings& settings, float progress) {
    MarblesTiming timing;
    const float p = settings.viewerToSurface != 0 ? static_cast<float>(1.0 - progress) : progress;
    timing.progress = p;
    const double still = settings.timeStatic;
    timing.movement = p > still ? static_cast<float>((p - still) / (1.0 - still)) : 0.0f;
    const float fade = settings.timeXFade;
    timing.crossFade = p <= fade;
    // With no cross-fade time the frame at p = 0 is the plain marble source (f = 0), so the
    // transition still starts on its first picture.
    timing.crossFadeFactor =
        p == 0.0f && fade == 0.0f ? 0.0f : static_cast<float>(static_cast<double>(p) / fade);
    return timing;
}
