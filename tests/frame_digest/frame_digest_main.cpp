// frame_digest PLUGIN_DIR
//
// Loads both plug-ins from PLUGIN_DIR through their exports, renders a fixed table of frame
// requests (frame_cases.cpp) on deterministic input pictures and prints one line per frame
// with the return value and the SHA-256 of the whole output frame. The native build and the
// Windows builds print the same lines exactly when they render the same pixels.
//
// Along the way it checks what must hold on every platform and exits 1 (details on stderr)
// when a frame writes outside its rectangle or outside the frame, changes an input picture or
// the settings record, returns something other than the expected value, or gives different
// pixels when the whole table is rendered a second time in reverse order.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "core/effect_registry.h"
#include "core/effect_request.h"
#include "frame_cases.h"
#include "plugin_library.h"
#include "common/test_frames.h"
#include "sha256.h"

namespace {

using test_frames::Bits;
using test_frames::kWideGuardBytes;
using test_frames::MakePicture;
using test_frames::Pattern;
using test_frames::Picture;

struct FrameResult {
    int32_t returned;
    std::string digest;
    std::vector<std::string> faults;
};

bool InsideRect(const FrameCase& c, const Picture& frame, size_t index) {
    if (index < frame.guardBytes) return false;
    const size_t offset = index - frame.guardBytes;
    const int64_t row = static_cast<int64_t>(offset / frame.stride);
    const int64_t rowByte = static_cast<int64_t>(offset % frame.stride);
    if (row >= frame.rows || rowByte >= static_cast<int64_t>(frame.width) * 3) return false;
    const int64_t column = rowByte / 3;
    return c.rectWidth > 0 && c.rectHeight > 0 && column >= c.rectX &&
           column < static_cast<int64_t>(c.rectX) + c.rectWidth && row >= c.rectY &&
           row < static_cast<int64_t>(c.rectY) + c.rectHeight;
}

FrameResult RenderCase(const PluginLibrary& plugin, const FrameCase& c) {
    auto picture = [&c](uint32_t seed) {
        return MakePicture(c.frameWidth, c.frameHeight, Pattern::Hashed, seed, 3, kWideGuardBytes);
    };
    Picture from = picture(1), to = picture(2), output = picture(3);
    const std::vector<uint8_t> fromBefore = from.bytes, toBefore = to.bytes, outputBefore = output.bytes;
    // The record as the host would hold it: aligned, and compared afterwards.
    std::vector<uint32_t> settings((c.settings.size() + 3) / 4, 0);
    std::memcpy(settings.data(), c.settings.data(), c.settings.size());

    BITMAPINFOHEADER header = MakeFrameHeader(c.frameWidth, c.frameHeight);

    // Fields the plug-ins do not read hold a fixed pattern rather than zeros.
    EffectRequest request;
    std::memset(&request, 0x5C, sizeof request);
    request.header = &header;
    request.outputBits = Bits(output);
    request.fromBits = Bits(from);
    request.toBits = Bits(to);
    request.progress = c.progress;
    request.rectX = c.rectX;
    request.rectY = c.rectY;
    request.rectWidth = c.rectWidth;
    request.rectHeight = c.rectHeight;
    request.settings = c.nullSettings ? nullptr : settings.data();
    request.requestKind = c.requestKind;

    FrameResult result;
    result.returned = plugin.applyEffect(c.action, &request, c.halfHeight);
    result.digest = Sha256Hex(output.bytes.data(), output.bytes.size());

    const bool mayWrite = c.expect == FrameExpect::Rendered || c.expect == FrameExpect::Any;
    size_t strayBytes = 0;
    for (size_t i = 0; i < output.bytes.size(); ++i) {
        if (output.bytes[i] != outputBefore[i] && !(mayWrite && InsideRect(c, output, i))) ++strayBytes;
    }
    if (strayBytes != 0) {
        result.faults.push_back(std::to_string(strayBytes) + " output bytes written outside the rectangle");
    }
    if (from.bytes != fromBefore || to.bytes != toBefore) result.faults.push_back("an input picture changed");
    if (std::memcmp(settings.data(), c.settings.data(), c.settings.size()) != 0) {
        result.faults.push_back("the settings record changed");
    }
    const bool returnOk = c.expect == FrameExpect::Any ? (result.returned == 0 || result.returned == 1)
                          : c.expect == FrameExpect::Declined ? result.returned == 0
                                                               : result.returned == 1;
    if (!returnOk) result.faults.push_back("returned " + std::to_string(result.returned));
    return result;
}

std::string HexBytes(const void* data, size_t size) {
    static const char kHexDigits[] = "0123456789abcdef";
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += kHexDigits[bytes[i] >> 4];
        hex += kHexDigits[bytes[i] & 15];
    }
    return hex;
}

// Prints the effect's names and default record, then one line per frame; false on any fault.
bool DigestEffect(const EffectDescriptor& effect, const std::string& folder) {
    const char* name = effect.pluginName;
    PluginLibrary plugin;
    std::string error;
    if (!LoadPluginLibrary(PluginFilePath(folder, name), &plugin, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }

    EffectInfo info;
    std::memset(&info, 0xAA, sizeof info);
    const int32_t infoReturned = plugin.getEffInfo(&info);
    std::printf("%s info returned=%d record=%s\n", name, static_cast<int>(infoReturned),
                HexBytes(&info, sizeof info).c_str());

    std::vector<uint8_t> defaults(effect.settingsSize, 0xAA);
    const int32_t defaultReturned = plugin.getDefault(defaults.data());
    std::printf("%s defaults returned=%d record=%s\n", name, static_cast<int>(defaultReturned),
                HexBytes(defaults.data(), defaults.size()).c_str());

    bool ok = true;
    const std::vector<FrameCase> cases = BuildFrameCases(effect, defaults);
    std::vector<FrameResult> results;
    for (const FrameCase& c : cases) results.push_back(RenderCase(plugin, c));
    for (size_t i = cases.size(); i-- > 0;) {
        const FrameResult again = RenderCase(plugin, cases[i]);
        if (again.returned != results[i].returned || again.digest != results[i].digest) {
            results[i].faults.push_back("a second rendering gave a different frame");
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        std::printf("%s %s returned=%d sha256=%s\n", name, cases[i].name.c_str(),
                    static_cast<int>(results[i].returned), results[i].digest.c_str());
        for (const std::string& fault : results[i].faults) {
            std::fprintf(stderr, "FAULT %s %s: %s\n", name, cases[i].name.c_str(), fault.c_str());
            ok = false;
        }
    }
    std::printf("%s frames=%u\n", name, static_cast<unsigned>(cases.size()));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_digest PLUGIN_DIR\n");
        return 2;
    }
#ifdef _WIN32
    // The same bytes as on Linux: no CR before each line feed.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    bool ok = true;
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        ok = DigestEffect(*effect, argv[1]) && ok;
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
