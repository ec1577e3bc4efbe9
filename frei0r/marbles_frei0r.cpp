/*
 * Describes the marbles effect to the generic frei0r code as one constant table.
 */
#include "frei0r_effect.h"
#include "marbles/marbles_fields.h"
#include "marbles/marbles_settings.h"

namespace {

// record must point to a suitably aligned MarblesSettings, since the cast checks nothing.
void LoadPreset(uint8_t* record, int32_t index) {
    LoadMarblesPreset(*reinterpret_cast<MarblesSettings*>(record), index);
}

}  // namespace

const Frei0rEffect kMarblesFrei0r = {
    "morvak_marbles",
    "Marbles",
    "The picture flies away as marbles over the other",
    MarblesFields(),
    kMarblesPresetCount,
    kMarblesDefaultPreset,
    sizeof(MarblesSettings),
    MarblesPresetName,
    LoadPreset,
};
