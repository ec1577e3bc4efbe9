// The fields of the Cuboids settings record as the options dialog offers them, and the preset
// names: read by every front end that sets or shows the record by name.
#pragma once

#include <cstdint>

#include "core/settings_field.h"

FieldTable CuboidsFields();

// The name of preset index (0..kCuboidsPresetCount - 1) from the plug-in's string list; null
// for another index.
const char* CuboidsPresetName(int32_t index);
