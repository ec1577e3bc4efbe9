// What each plug-in supplies to the shared exports (core/plugin_exports.cpp). Every plug-in
// defines these once; the exports call them directly.
#pragma once

#include <cstdint>

#include "effect_descriptor.h"
#include "host_records.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C"
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLUGIN_EXPORT int32_t vxDLLGetEffInfo(EffectInfo* info);
PLUGIN_EXPORT int32_t vxDLLGetDefault(void* settings);
PLUGIN_EXPORT int32_t vxDLLApplyEffect(int32_t action, void* request, int32_t halfHeight);

#if !defined(_WIN32)
// The native plug-ins' frame call in bands: vxDLLApplyEffect with action 1 for the request,
// the frame drawn in the bands given (frame_bands.h; null: as vxDLLApplyEffect). Resolved by
// vfxhost where a plug-in has it.
PLUGIN_EXPORT int32_t vxApplyEffectInBands(const EffectRequest* request, int32_t halfHeight,
                                           const FrameBands* bands);
using ApplyInBandsFunction = decltype(&vxApplyEffectInBands);
#endif

// The exports' types, for hosts and tests that look them up in a loaded plug-in.
using GetEffInfoFunction = decltype(&vxDLLGetEffInfo);
using GetDefaultFunction = decltype(&vxDLLGetDefault);
using ApplyEffectFunction = decltype(&vxDLLApplyEffect);

// The plug-in's effect: its settings record, default preset and frame function.
extern const EffectDescriptor& kPluginEffect;

// Runs the options dialog modally on the request's settings record (Windows builds only).
int32_t PluginShowDialog(const DialogRequest& request);

// Copies string table entry id into buffer (at most size - 1 characters, always terminated);
// returns the number of characters copied, 0 for an unknown id.
int32_t LoadPluginString(uint32_t id, char* buffer, int32_t size);

