// The Cuboids effect in the frame fuzzer.
#include "cuboids_settings.h"
#include "frame_fuzz.h"

const int32_t kFuzzPresetCount = kCuboidsPresetCount;

void LoadFuzzPreset(void* record, int32_t index) {
    LoadCuboidsPreset(static_cast<CuboidsSettings*>(record), index);
}
