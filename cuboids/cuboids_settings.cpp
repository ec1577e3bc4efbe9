#include "cuboids_settings.h"

namespace {

struct CuboidsPreset {
    int32_t columns, rows, direction, fixedRotation, rotationPattern;
    float duration, zMove;
};

// Fractions as single-precision literals: 0.7f is 0x3F333333, 0.6f 0x3F19999A, 0.3f 0x3E99999A,
// 0.2f 0x3E4CCCCD.
constexpr CuboidsPreset kCuboidsPresets[kCuboidsPresetCount] = {
    {1, 1, DirectionLeftRight, 1, 2, 1.0f, 0.0f},    // big block
    {1, 21, DirectionTopBottom, 1, 5, 0.7f, 0.0f},   // weird slices 1
    {21, 1, DirectionLeftRight, 1, 2, 0.7f, 0.0f},   // weird slices 2
    {12, 12, DirectionOutward, 0, 0, 0.3f, 0.2f},    // wave
    {21, 21, DirectionTopBottom, 0, 0, 0.7f, 1.0f},  // high fly
    {1, 21, DirectionTopBottom, 1, 0, 0.6f, 0.0f},   // twisted slices
    {21, 1, DirectionInward, 1, 2, 0.7f, 0.0f},      // weird slices 3
};

}  // namespace

void LoadCuboidsPreset(CuboidsSettings* settings, int32_t index) {
    if (settings == nullptr) return;
    if (index < 1 || index >= kCuboidsPresetCount) index = 0;
    const CuboidsPreset& preset = kCuboidsPresets[index];
    settings->outline = 0;
    settings->gloss = 1;
    settings->impact = 0.5f;
    settings->columns = preset.columns;
    settings->rows = preset.rows;
    settings->direction = preset.direction;
    settings->fixedRotation = preset.fixedRotation;
    settings->rotationPattern = preset.rotationPattern;
    settings->duration = preset.duration;
    settings->zMove = preset.zMove;
}
