#include "frame_cases.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "effect_list.h"  // generated from the build's effect list
#include "frame_damage.h"

EFFECT_KEY_LIST(DAMAGE_TABLE_DECLARATION)

namespace {

struct Progress {
    const char* label;
    float value;
};

constexpr Progress kProgressSteps[] = {
    {"0", 0.0f},    {"0.013", 0.013f}, {"0.25", 0.25f}, {"0.37", 0.37f},
    {"0.5", 0.5f},  {"0.618", 0.618034f}, {"0.999", 0.999f}, {"1", 1.0f},
};

// Whole records of one repeated byte: zeros, all bits set (NaN floats, -1 integers) and 0x7F
// (floats near the largest finite value, integers near INT32_MAX).
constexpr uint8_t kFillBytes[] = {0x00, 0xFF, 0x7F};

std::vector<uint8_t> PresetBytes(const EffectDescriptor& effect, int32_t index) {
    std::vector<uint8_t> bytes(effect.settingsSize, 0);
    effect.loadPreset(bytes.data(), index);
    return bytes;
}

// The effect's table of damaged records.
DamageTable EffectDamage(const EffectDescriptor& effect) {
#define DAMAGE_TABLE_MATCH(name) \
    if (std::strcmp(effect.key, #name) == 0) return kDamage_##name;
    EFFECT_KEY_LIST(DAMAGE_TABLE_MATCH)
#undef DAMAGE_TABLE_MATCH
    return {nullptr, 0};
}

std::vector<uint8_t> Damaged(std::vector<uint8_t> bytes, const Damage& damage) {
    for (int32_t i = 0; i < damage.patchCount; ++i) {
        const FieldPatch& patch = damage.patches[i];
        for (int32_t b = 0; b < patch.width; ++b) {
            bytes[patch.offset + b] = static_cast<uint8_t>(patch.value >> (8 * b));
        }
    }
    return bytes;
}

// Collects cases; every case gets a name from its fields so the native and the Windows lists
// line up.
struct CaseList {
    std::vector<FrameCase> cases;

    FrameCase& Add(const std::string& label, int32_t frameWidth, int32_t frameHeight,
                   const std::vector<uint8_t>& settings, const Progress& progress,
                   int32_t halfHeight, FrameExpect expect) {
        FrameCase c;
        c.frameWidth = frameWidth;
        c.frameHeight = frameHeight;
        c.rectX = 0;
        c.rectY = 0;
        c.rectWidth = frameWidth;
        c.rectHeight = frameHeight;
        c.progress = progress.value;
        c.halfHeight = halfHeight;
        // Any non-zero action asks for a frame and every requestKind but 1 is rendered: vary
        // both so the plug-in is seen to treat them alike.
        const int32_t serial = static_cast<int32_t>(cases.size());
        c.action = serial % 3 == 0 ? 1 : serial % 3 == 1 ? 2 : -7;
        c.requestKind = serial % 2 == 0 ? 0 : 2;
        c.nullSettings = false;
        c.settings = settings;
        c.expect = expect;
        c.name = label + " p=" + progress.label + " half=" + std::to_string(halfHeight);
        cases.push_back(c);
        return cases.back();
    }
};

void SetRect(FrameCase& c, int32_t x, int32_t y, int32_t width, int32_t height) {
    c.rectX = x;
    c.rectY = y;
    c.rectWidth = width;
    c.rectHeight = height;
}

// Appends the frame and rectangle geometry to every name (done last, once all are set).
void NameGeometry(std::vector<FrameCase>& cases) {
    for (FrameCase& c : cases) {
        c.name += " frame=" + std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) +
                  " rect=" + std::to_string(c.rectX) + "," + std::to_string(c.rectY) + "," +
                  std::to_string(c.rectWidth) + "," + std::to_string(c.rectHeight) +
                  " action=" + std::to_string(c.action) + " kind=" + std::to_string(c.requestKind);
    }
}

}  // namespace

std::vector<FrameCase> BuildFrameCases(const EffectDescriptor& effect, const std::vector<uint8_t>& defaults) {
    CaseList list;
    const Progress& half = kProgressSteps[4];
    const Progress& odd = kProgressSteps[3];

    // Every preset through the whole course of the transition, in both row modes.
    for (int32_t preset = 0; preset < effect.presetCount; ++preset) {
        const std::vector<uint8_t> settings = PresetBytes(effect, preset);
        for (const Progress& progress : kProgressSteps) {
            for (int32_t halfHeight = 0; halfHeight <= 1; ++halfHeight) {
                list.Add("preset=" + std::to_string(preset), 64, 48, settings, progress, halfHeight,
                         FrameExpect::Rendered);
            }
        }
    }

    // The default record, a bigger frame, and rectangles inside larger frames: one in the
    // middle, one touching the right and top edges, one a single column or row wide.
    for (const Progress& progress : {kProgressSteps[0], odd, half, kProgressSteps[7]}) {
        for (int32_t halfHeight = 0; halfHeight <= 1; ++halfHeight) {
            SetRect(list.Add("default", 101, 75, defaults, progress, halfHeight, FrameExpect::Rendered),
                    10, 5, 57, 41);
            SetRect(list.Add("default", 90, 60, defaults, progress, halfHeight, FrameExpect::Rendered),
                    33, 20, 57, 40);
        }
    }
    list.Add("default", 320, 240, defaults, half, 0, FrameExpect::Rendered);
    list.Add("default", 320, 240, defaults, kProgressSteps[5], 1, FrameExpect::Rendered);
    SetRect(list.Add("default", 40, 30, defaults, half, 0, FrameExpect::Rendered), 17, 3, 1, 20);
    SetRect(list.Add("default", 40, 30, defaults, odd, 1, FrameExpect::Rendered), 2, 29, 37, 1);

    // Small and odd frame sizes.
    const int32_t kSmallSizes[][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 2}, {5, 3}, {7, 5}, {13, 1}, {1, 13}, {4, 4}};
    for (const auto& size : kSmallSizes) {
        for (int32_t halfHeight = 0; halfHeight <= 1; ++halfHeight) {
            list.Add("default", size[0], size[1], defaults, half, halfHeight, FrameExpect::Rendered);
            list.Add("default", size[0], size[1], defaults, odd, halfHeight, FrameExpect::Rendered);
        }
    }

    // Progress values outside 0..1, including non-numbers.
    const float infinity = std::numeric_limits<float>::infinity();
    const Progress kOddProgress[] = {{"-0.25", -0.25f},
                                     {"1.5", 1.5f},
                                     {"1e30", 1e30f},
                                     {"nan", std::numeric_limits<float>::quiet_NaN()},
                                     {"inf", infinity},
                                     {"-inf", -infinity}};
    for (const Progress& progress : kOddProgress) {
        list.Add("default", 48, 36, defaults, progress, 0, FrameExpect::Any);
    }

    // Damaged settings records.
    const DamageTable table = EffectDamage(effect);
    const Damage* damage = table.damage;
    for (size_t i = 0; i < table.count; ++i) {
        const std::vector<uint8_t> settings = Damaged(defaults, damage[i]);
        const std::string label = std::string("damaged ") + damage[i].name;
        list.Add(label, 48, 36, settings, half, 0, FrameExpect::Any);
        list.Add(label, 48, 36, settings, odd, 1, FrameExpect::Any);
    }
    for (uint8_t fill : kFillBytes) {
        const std::vector<uint8_t> settings(effect.settingsSize, fill);
        const std::string label = "filled=" + std::to_string(fill);
        list.Add(label, 48, 36, settings, half, 0, FrameExpect::Any);
        list.Add(label, 48, 36, settings, odd, 1, FrameExpect::Any);
    }

    // Requests that must be declined or that have nothing to draw.
    list.Add("declined", 32, 24, defaults, half, 0, FrameExpect::Declined).requestKind = 1;
    list.Add("no-settings", 32, 24, defaults, half, 0, FrameExpect::Declined).nullSettings = true;
    SetRect(list.Add("empty", 32, 24, defaults, half, 0, FrameExpect::Empty), 4, 4, 0, 10);
    SetRect(list.Add("empty", 32, 24, defaults, half, 1, FrameExpect::Empty), 4, 4, 10, 0);
    SetRect(list.Add("negative-size", 32, 24, defaults, half, 0, FrameExpect::Any), 20, 10, -5, -3);
    SetRect(list.Add("past-right-edge", 32, 24, defaults, half, 0, FrameExpect::Any), 20, 2, 13, 10);
    SetRect(list.Add("negative-origin", 32, 24, defaults, half, 0, FrameExpect::Any), -3, -2, 10, 10);

    NameGeometry(list.cases);
    return list.cases;
}
