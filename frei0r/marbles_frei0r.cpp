#include "frei0r_effect.h"
#include "marbles/marbles_fields.h"
#include "marbles/marbles_settings.h"

namespace {

void LoadPreset(uint8_t* record, int32_t index) {
    LoadMarblesPreset(*reinterpret_cast<MarblesSettings*>(record), index);
}

}  // namespace

const Frei0rEffect kMarblesFrei0r = {
    "morvak_marbles",
    "Marbles",
    "Lets one picture fly away as shaded marbles while the other fades in behind them",
    MarblesFields(),
    kMarblesPresetCount,
    kMarblesDefaultPreset,
    sizeof(MarblesSettings),
    MarblesPresetName,
    LoadPreset,
};
