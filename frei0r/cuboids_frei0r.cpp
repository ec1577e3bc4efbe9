#include "cuboids/cuboids_fields.h"
#include "cuboids/cuboids_settings.h"
#include "frei0r_effect.h"

namespace {

void LoadPreset(uint8_t* record, int32_t index) {
    LoadCuboidsPreset(reinterpret_cast<CuboidsSettings*>(record), index);
}

}  // namespace

const Frei0rEffect kCuboidsFrei0r = {
    "morvak_cuboids",
    "Cuboids",
    "Turns a grid of boxes over, the first picture on their fronts, the second on their backs",
    CuboidsFields(),
    kCuboidsPresetCount,
    kCuboidsDefaultPreset,
    sizeof(CuboidsSettings),
    CuboidsPresetName,
    LoadPreset,
};
