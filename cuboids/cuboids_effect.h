// The Cuboids effect as the front ends see it.
#pragma once

#include "core/effect_descriptor.h"

extern const EffectDescriptor kCuboidsEffect;
