#include "effect_settings.h"

#include <cctype>
#include <cstring>

#include "cuboids/cuboids_fields.h"
#include "cuboids/cuboids_settings.h"
#include "cuboids/cuboids_strings.h"
#include "host_error.h"
#include "marbles/marbles_fields.h"
#include "marbles/marbles_settings.h"
#include "marbles/marbles_strings.h"

namespace {

#define HOST_STRING_CASE(id, text) \
    case id:                       \
        return text;

const char* CuboidsString(int32_t id) {
    switch (id) { CUBOIDS_STRING_TABLE(HOST_STRING_CASE) }
    return "";
}

const char* MarblesString(int32_t id) {
    switch (id) { MARBLES_STRING_TABLE(HOST_STRING_CASE) }
    return "";
}

#undef HOST_STRING_CASE

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads a record of the effect's type from the bytes, lets the effect's loader fill it and
// writes it back: bytes the loader leaves alone (padding) keep their values.
template <typename Record, typename Loader>
void LoadInto(std::vector<uint8_t>& bytes, Loader load) {
    Record record;
    std::memcpy(&record, bytes.data(), sizeof record);
    load(record);
    std::memcpy(bytes.data(), &record, sizeof record);
}

}  // namespace

EffectIdentity IdentifyEffect(const EffectInfo& info, const std::string& pluginPath) {
    const uint32_t span = info.settingsSpan - info.word264;
    if (info.settingsSpan < info.word264 || span > (1u << 20)) {
        Fail("plug-in " + pluginPath + " reports no usable settings record size (" +
             std::to_string(info.settingsSpan) + " - " + std::to_string(info.word264) + ")");
    }
    EffectIdentity identity{EffectKind::Other, span, info.effectName};
    uint32_t expected = span;
    if (std::strcmp(info.effectKey, CuboidsString(101)) == 0) {
        identity.kind = EffectKind::Cuboids;
        expected = sizeof(CuboidsSettings);
    } else if (std::strcmp(info.effectKey, MarblesString(101)) == 0) {
        identity.kind = EffectKind::Marbles;
        expected = sizeof(MarblesSettings);
    }
    if (span != expected) {
        Fail("plug-in " + pluginPath + " calls itself " + info.effectKey + " but reports a " +
             std::to_string(span) + "-byte settings record instead of " +
             std::to_string(expected));
    }
    return identity;
}

int32_t PresetCount(EffectKind kind) {
    switch (kind) {
        case EffectKind::Cuboids: return kCuboidsPresetCount;
        case EffectKind::Marbles: return kMarblesPresetCount;
        case EffectKind::Other: break;
    }
    return 0;
}

std::string PresetName(EffectKind kind, int32_t index) {
    const char* name = nullptr;
    switch (kind) {
        case EffectKind::Cuboids: name = CuboidsPresetName(index); break;
        case EffectKind::Marbles: name = MarblesPresetName(index); break;
        case EffectKind::Other: break;
    }
    return name != nullptr ? name : "";
}

int32_t FindPreset(EffectKind kind, const std::string& text) {
    const int32_t count = PresetCount(kind);
    if (count == 0) FailUsage("--preset: this plug-in has no presets the host knows");
    std::string known;
    for (int32_t index = 0; index < count; ++index) {
        const std::string name = PresetName(kind, index);
        if (text == std::to_string(index) || Lower(text) == Lower(name)) return index;
        known += (index == 0 ? "" : ", ") + std::to_string(index) + " \"" + name + "\"";
    }
    FailUsage("--preset: unknown preset '" + text + "' (presets: " + known + ")");
}

void LoadPreset(EffectKind kind, std::vector<uint8_t>& record, int32_t index) {
    switch (kind) {
        case EffectKind::Cuboids:
            LoadInto<CuboidsSettings>(record, [&](CuboidsSettings& r) { LoadCuboidsPreset(&r, index); });
            break;
        case EffectKind::Marbles:
            LoadInto<MarblesSettings>(record, [&](MarblesSettings& r) { LoadMarblesPreset(r, index); });
            break;
        case EffectKind::Other: break;
    }
}
