#include "marbles_frame.h"

// Placeholder until the marbles are drawn: the output stays untouched.
int32_t RenderMarblesFrame(const FrameSetup& /*frame*/, const MarblesSettings& /*settings*/) {
    return 1;
}
