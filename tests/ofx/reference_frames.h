// The frames the bundle's frames are compared with: the plug-in files' own (<build>/plugins,
// loaded as the editor loads them), and the host pictures made from the same test pictures at
// each depth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/effect_descriptor.h"
#include "common/test_frames.h"
#include "test_host.h"

// The frame the plug-in file of effect renders over the whole of from and to (same size).
// An empty vector when the plug-in cannot be loaded or declines.
std::vector<uint8_t> NativeFrame(const EffectDescriptor& effect, const std::vector<uint8_t>& settings,
                                 float progress, test_frames::Picture& from,
                                 test_frames::Picture& to);

// A host picture over bounds (the frame's size) holding frame at depth, each channel a value
// that converts back to the frame's byte: 16-bit byte x 257 moved by up to 128, float
// byte / 255 moved by less than half a step, below 0 or not-a-number where the byte is 0 and
// above 1 where it is 255. Alpha holds values a plug-in must ignore.
testhost::Picture HostPictureOf(test_frames::Picture& frame, const std::string& depth,
                                OfxRectI bounds, bool topDown);

// The value a plug-in writes at depth for byte b: b, b x 257 or b / 255; alpha is opaque.
void WriteExpectedPixel(testhost::Picture& picture, int32_t x, int32_t y, const uint8_t bgr[3]);

// The output picture expected after rendering window: before, with every pixel of window
// inside its bounds replaced by the native frame's pixel (frame row 0 = bounds.y1).
testhost::Picture ExpectedOutput(const testhost::Picture& before, const std::vector<uint8_t>& native,
                                 int32_t stride, OfxRectI window);

// The settings record of preset index (a zeroed record with the preset loaded).
std::vector<uint8_t> PresetRecord(const EffectDescriptor& effect, int32_t index);
