// One output frame rendered through the plug-in's frame export, with the request, frame header
// and frames laid out as the editor hands them over.
#pragma once

#include <cstdint>

#include "core/effect_request.h"
#include "frame.h"
#include "plugin_library.h"

enum class FieldOrder { None, TopFirst, BottomFirst };

struct FrameGeometry {
    int32_t width, height;  // of every frame
    RequestRectangle rect;
    bool halfHeight;        // the request's halfHeight argument for whole frames
    FieldOrder fields;      // None: whole frames; else two woven fields per frame
};

// The requestKind the host sends with frame requests (1 would ask the plug-in to decline).
constexpr int32_t kRequestKindFrame = 0;

// One call of vxDLLApplyEffect on frames of one size; returns the plug-in's result. Pixels of
// out outside the rectangle are left as they are. A plug-in of ours (one that exports
// vxApplyEffectInBands) renders the frame in bands on the frame pool when fewer frames than
// the pool's threads are in flight, with the same pixels.
int32_t ApplyEffectToFrames(const PluginLibrary& plugin, const Frame& from, const Frame& to,
                            Frame& out, float progress, RequestRectangle rect, int32_t halfHeight,
                            void* settings);

// The frame at progress[0]; with fields, the first field in time at progress[0] and the second
// at progress[1], each rendered at half height with halfHeight set and woven into one frame.
// The output starts black. Fails naming the progress when the plug-in declines the frame.
Frame RenderOutputFrame(const PluginLibrary& plugin, const FrameGeometry& geometry,
                        const Frame& from, const Frame& to, const float progress[2],
                        void* settings);

// The stored rows of one field: parity 0 takes stored rows 0, 2, 4 ..., parity 1 rows 1, 3 ...
Frame ExtractField(const Frame& frame, int32_t parity);

// Writes the field's rows back into the stored rows of that parity.
void WeaveField(const Frame& field, int32_t parity, Frame& frame);

// Parity of the stored rows that hold the top field (picture rows 0, 2, 4 ... from the top).
inline int32_t TopFieldParity(int32_t height) { return (height - 1) & 1; }

// The part of rect that lies in the field of that parity, in the field's stored rows.
RequestRectangle FieldRect(RequestRectangle rect, int32_t parity);
