// The frei0r face of an effect: its descriptor (core/effect_descriptor.h) under the frei0r
// name morvak_<key>, the plug-in file's name and frei0r.<name> in MLT.
#pragma once

#include <string>

#include "core/effect_descriptor.h"

using Frei0rEffect = EffectDescriptor;

std::string Frei0rName(const EffectDescriptor& effect);
