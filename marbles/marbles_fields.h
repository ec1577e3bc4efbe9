// The fields of the Marbles settings record as the options dialog offers them, and the preset
// names: read by every front end that sets or shows the record by name.
#pragma once

#include <cstdint>

#include "core/settings_field.h"

FieldTable MarblesFields();

// The name of preset index (0..kMarblesPresetCount - 1) from the plug-in's string list; null
// for another index.
const char* MarblesPresetName(int32_t index);
