/*
 * Maps a frame's progress to the depth of a box. The results feed one another: CellStartTime gives
 * the start that LocalProgress needs, its share goes to Swing, and the swing sets DepthOffset.
 */
#include "cell_timing.h"

#include <cmath>

#include "core/numeric.h"

float CellStartTime(const CuboidsLayout& layout, int32_t i, int32_t j) {
    // Leaves room for a full turn after the latest start: duration 0.2 and 4 columns give starts
    // 0, 0.2, 0.4 and 0.6.
    const double spread = 1.0 - static_cast<double>(layout.duration);
    switch (layout.direction) {
        case DirectionRightLeft:
            return static_cast<float>(spread / layout.columns * (layout.columns - 1 - j));
        case DirectionTopBottom:
            return static_cast<float>(spread / layout.rows * (layout.rows - 1 - i));
        case DirectionBottomTop:
            return static_cast<float>(spread / layout.rows * i);
        case DirectionInward:
        case DirectionOutward: {
            // Integer halves: with 4 columns the centre is column 2, so column 0 is farther away
            // than column 3.
            const int64_t cx = layout.columns / 2, cy = layout.rows / 2;
            const double reach = std::sqrt(static_cast<double>(cx * cx + cy * cy));
            if (reach == 0.0) return 0.0f;
            const int64_t dx = j - cx, dy = i - cy;
            const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            const double along = layout.direction == DirectionOutward ? distance : reach - distance;
            return static_cast<float>(spread / reach * along);
        }
        default:
            return static_cast<float>(spread / layout.columns * j);
    }
}

float LocalProgress(float progress, float start, float duration) {
    if (progress <= start) return 0.0f;
    // Together with the test above this settles a duration of 0, so the division never sees it.
    if (static_cast<double>(start) + duration <= progress) return 1.0f;
    return static_cast<float>((static_cast<double>(progress) - start) / duration);
}

float Swing(float localProgress) {
    return localProgress < 0.5f ? static_cast<float>(2.0 * localProgress)
                                : static_cast<float>(2.0 * (1.0 - localProgress));
}

float DepthOffset(float zRange, float swing) {
    // A swing of 0.5 gives 1.5 cubed, 3.375, and so 0.875 of zRange: most of the movement comes
    // early in the swing.
    const double cube = PowInt(3.0 * (1.0 - static_cast<double>(swing)), 3);
    return static_cast<float>(-static_cast<double>(zRange) * (27.0 - cube) / 27.0);
}
