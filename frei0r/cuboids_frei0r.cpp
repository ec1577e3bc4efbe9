/*
 * Describes the cuboids transition to the frei0r side: its names, settings table, presets and
 * record size.
 */
#include "cuboids/cuboids_fields.h"
#include "cuboids/cuboids_settings.h"
#include "frei0r_effect.h"

namespace {

// The descriptor's loader takes raw bytes, so the cast happens here.
void LoadPreset(uint8_t* record, int32_t index) {
    LoadCuboidsPreset(reinterpret_cast<CuboidsSettings*>(record), index);
}

}  // namespace

const Frei0rEffect kCuboidsFrei0r = {
    "morvak_cuboids",
    "Cuboids",
    "Boxes turn over from one picture to the other",
    CuboidsFields(),
    kCuboidsPresetCount,
    kCuboidsDefaultPreset,
    sizeof(CuboidsSettings),
    CuboidsPresetName,
    LoadPreset,
};
