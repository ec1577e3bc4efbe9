#include "cuboids_frame.h"

#include <cstring>

// Placeholder until the boxes are drawn: the rectangle is cleared to black.
int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& /*settings*/) {
    const ImageView& out = frame.output;
    for (int32_t row = 0; row * out.rowDivisor < out.height; ++row) {
        std::memset(PixelAt(out, 0, row * out.rowDivisor), 0, static_cast<size_t>(out.width) * 3);
    }
    return 1;
}
