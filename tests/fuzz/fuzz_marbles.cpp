// The Marbles effect in the frame fuzzer.
#include "frame_fuzz.h"
#include "marbles_settings.h"

const int32_t kFuzzPresetCount = kMarblesPresetCount;

void LoadFuzzPreset(void* record, int32_t index) {
    LoadMarblesPreset(*static_cast<MarblesSettings*>(record), index);
}
