/*
 * Makes the frames the bundle is measured against. NativeFrame calls the plug-in file itself on
 * 8-bit pictures, HostPictureOf turns the same pictures into host sources of any tested depth, and
 * ExpectedOutput converts the native frame into what the host's output must hold. The source
 * values are disturbed only so far that they must still read back as the original bytes, which
 * lets one native frame serve all depths. Loaded plug-ins are shared state without a lock, so each
 * must be loaded before threads ask for it.
 */
#include "reference_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "core/effect_request.h"
#include "frame_digest/plugin_library.h"

namespace {

// Loaded once and kept; the first call for each plug-in comes from the main thread.
const PluginLibrary* LoadedPlugin(const std::string& name) {
    // A map keeps its elements in place when others are added, so the returned pointers stay
    // valid.
    static std::map<std::string, PluginLibrary> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end()) {
        PluginLibrary library{};
        std::string error;
        if (!LoadPluginLibrary(PluginFilePath(REFERENCE_PLUGIN_DIR, name), &library, &error)) {
            // A failed load is not stored, so the next call tries again.
            return nullptr;
        }
        found = loaded.emplace(name, library).first;
    }
    return &found->second;
}

// A small deterministic offset for pixel (x, y), channel c: -limit..limit.
int32_t Jitter(int32_t x, int32_t y, int32_t c, int32_t limit) {
    // The arithmetic is unsigned so that overflow wraps in a defined way and gives the same
    // offsets on each run.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(c + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder lies in 0..2 * limit; with limit 128 that is 257 values, shifted to -128..128.
    return static_cast<int32_t>(h % static_cast<uint32_t>(2 * limit + 1)) - limit;
}

// Writes one channel. The value must already fit the depth, as the casts neither round nor clamp;
// any depth other than byte and short is stored as float.
void Store(uint8_t* at, const std::string& depth, double value) {
    if (depth == kOfxBitDepthByte) {
        *at = static_cast<uint8_t>(value);
    } else if (depth == kOfxBitDepthShort) {
        const uint16_t v = static_cast<uint16_t>(value);
        // Copied bytewise, since the address need not be aligned for the type.
        std::memcpy(at, &v, sizeof v);
    } else {
        const float v = static_cast<float>(value);
        std::memcpy(at, &v, sizeof v);
    }
}

}  // namespace

// Returns the frame with the stride of from, or an empty vector when the plug-in does not load or
// does not return 1. Both sources must have the same size, because the header is made from the
// first alone.
std::vector<uint8_t> NativeFrame(const EffectDescriptor& effect, const std::vector<uint8_t>& settings,
                                 float progress, test_frames::Picture& from,
                                 test_frames::Picture& to) {
    const PluginLibrary* plugin = LoadedPlugin(effect.pluginName);
    if (plugin == nullptr) return {};
    std::vector<uint8_t> output(static_cast<size_t>(from.stride) * from.rows, 0);
    // The request takes a writable pointer, so the call works on a copy of the settings.
    std::vector<uint8_t> record = settings;
    const BITMAPINFOHEADER header = MakeFrameHeader(from.width, from.rows);
    EffectRequest request = MakeEffectRequest(&header, output.data(), test_frames::Bits(from),
                                              test_frames::Bits(to), record.data(), progress,
                                              {0, 0, from.width, from.rows}, 0);
    if (plugin->applyEffect(1, &request, 0) != 1) return {};
    return output;
}

testhost::Picture HostPictureOf(test_frames::Picture& frame, const std::string& depth,
                                OfxRectI bounds, bool topDown) {
    testhost::Picture picture = testhost::MakePicture(depth, bounds, topDown, 0x5A);
    const uint8_t* bits = test_frames::Bits(frame);
    for (int32_t y = 0; y < frame.rows; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* bgr = bits + static_cast<size_t>(y) * frame.stride + x * 3;
            // Frame row 0 belongs to y1, whatever the picture's row order; channel() finds the
            // place in memory.
            const int32_t px = bounds.x1 + x, py = bounds.y1 + y;
            for (int32_t c = 0; c < 3; ++c) {
                const uint8_t byte = bgr[2 - c];
                double value = byte;
                if (depth == kOfxBitDepthShort) {
                    // 128 is the largest offset that still rounds to the same byte: 257 - 128 =
                    // 129 and 257 + 128 = 385 both read as 1. The clamp matters at bytes 0 and
                    // 255.
                    value = std::min(std::max(byte * 257 + Jitter(x, y, c, 128), 0), 65535);
                } else if (depth == kOfxBitDepthFloat) {
                    // Moves the value by at most 0.45 of a byte step, which stays below the
                    // rounding edge at 0.5.
                    value = byte / 255.0 + Jitter(x, y, c, 45) / 100.0 / 255.0;
                    // Black also appears as a negative value and as not-a-number, and white as
                    // 1.5, since all of these must read as the nearest byte.
                    if (byte == 0 && (x + y + c) % 3 == 0) value = -0.75;
                    if (byte == 0 && (x + y + c) % 3 == 1) value = std::numeric_limits<double>::quiet_NaN();
                    if (byte == 255 && (x + y + c) % 2 == 0) value = 1.5;
                }
                Store(picture.channel(px, py, c), depth, value);
            }
            // Alpha is given odd values on purpose: the frame must not depend on it.
            Store(picture.channel(px, py, 3), depth, depth == kOfxBitDepthFloat ? -2.5 : 77);
        }
    }
    return picture;
}

void WriteExpectedPixel(testhost::Picture& picture, int32_t x, int32_t y, const uint8_t bgr[3]) {
    const std::string& depth = picture.depth;
    for (int32_t c = 0; c < 3; ++c) {
        const uint8_t byte = bgr[2 - c];
        // The division is done in float and only then widened, so Store gets back the very same
        // float and the comparison can be bit for bit.
        const double value = depth == kOfxBitDepthShort   ? byte * 257.0
                             : depth == kOfxBitDepthFloat ? static_cast<double>(byte / 255.0f)
                                                          : byte;
        Store(picture.channel(x, y, c), depth, value);
    }
    Store(picture.channel(x, y, 3), depth,
          depth == kOfxBitDepthShort ? 65535 : depth == kOfxBitDepthFloat ? 1.0 : 255);
}

// Starts from a copy of the picture before the render and replaces only pixels inside both window
// and bounds; an empty overlap returns the copy unchanged. The native frame's first row and column
// stand for y1 and x1 of the bounds, not of the window.
testhost::Picture ExpectedOutput(const testhost::Picture& before, const std::vector<uint8_t>& native,
                                 int32_t stride, OfxRectI window) {
    testhost::Picture expected = before;
    const OfxRectI& b = before.bounds;
    for (int32_t y = std::max(window.y1, b.y1); y < std::min(window.y2, b.y2); ++y) {
        for (int32_t x = std::max(window.x1, b.x1); x < std::min(window.x2, b.x2); ++x) {
            WriteExpectedPixel(expected, x, y,
                               native.data() + static_cast<size_t>(y - b.y1) * stride + (x - b.x1) * 3);
        }
    }
    return expected;
}

std::vector<uint8_t> PresetRecord(const EffectDescriptor& effect, int32_t index) {
    // Zero-filled, so bytes the preset does not set are the same in each record.
    std::vector<uint8_t> record(effect.settingsSize, 0);
    effect.loadPreset(record.data(), index);
    return record;
}
