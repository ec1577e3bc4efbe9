#include "frame_cases.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "cuboids/cuboids_settings.h"
#include "marbles/marbles_settings.h"

namespace {

struct Progress {
    const char* label;
    float value;
};

constexpr Progress kProgressSteps[] = {
    {"0", 0.0f},    {"0.013", 0.013f}, {"0.25", 0.25f}, {"0.37", 0.37f},
    {"0.5", 0.5f},  {"0.618", 0.618034f}, {"0.999", 0.999f}, {"1", 1.0f},
};

// Float bit patterns of damaged values.
constexpr uint32_t kNaN = 0x7FC00000u;
constexpr uint32_t kSignallingNaN = 0x7F800001u;
constexpr uint32_t kInfinity = 0x7F800000u;
constexpr uint32_t kMinusInfinity = 0xFF800000u;
constexpr uint32_t kHugeFloat = 0x7149F2CAu;   // 1e30
constexpr uint32_t kTinyFloat = 0x3089705Fu;   // 1e-9
constexpr uint32_t kBillion = 0x4E6E6B28u;     // 1e9
constexpr uint32_t kMinusOne = 0xBF800000u;    // -1.0
constexpr uint32_t kMinusHalf = 0xBF000000u;   // -0.5
constexpr uint32_t kFive = 0x40A00000u;        // 5.0
constexpr uint32_t kFifty = 0x42480000u;       // 50.0
constexpr uint32_t kOne = 0x3F800000u;         // 1.0
constexpr uint32_t kTwo = 0x40000000u;         // 2.0
constexpr uint32_t kMinusThree = 0xC0400000u;  // -3.0
constexpr uint32_t kInt32Max = 0x7FFFFFFFu;
constexpr uint32_t kInt32Min = 0x80000000u;
constexpr uint32_t kIntMinusOne = 0xFFFFFFFFu;

// One damaged field: width bytes (1 or 4) at offset, little-endian.
struct FieldPatch {
    size_t offset;
    int32_t width;
    uint32_t value;
};

struct Damage {
    const char* name;
    FieldPatch patches[3];
    int32_t patchCount;
};

#define CUBOIDS_FIELD(field) offsetof(CuboidsSettings, field), 4
#define MARBLES_FIELD(field) offsetof(MarblesSettings, field), 4
#define MARBLES_BYTE(field) offsetof(MarblesSettings, field), 1

const Damage kCuboidsDamage[] = {
    {"impact=nan", {{CUBOIDS_FIELD(impact), kNaN}}, 1},
    {"impact=-inf", {{CUBOIDS_FIELD(impact), kMinusInfinity}}, 1},
    {"impact=1e30", {{CUBOIDS_FIELD(impact), kHugeFloat}}, 1},
    {"gloss=0", {{CUBOIDS_FIELD(gloss), 0}}, 1},
    {"gloss=-3", {{CUBOIDS_FIELD(gloss), 0xFFFFFFFDu}}, 1},
    {"gloss=max", {{CUBOIDS_FIELD(gloss), kInt32Max}}, 1},
    {"columns=0", {{CUBOIDS_FIELD(columns), 0}}, 1},
    {"rows=-5", {{CUBOIDS_FIELD(rows), 0xFFFFFFFBu}}, 1},
    {"columns=max", {{CUBOIDS_FIELD(columns), kInt32Max}}, 1},
    {"rows=min", {{CUBOIDS_FIELD(rows), kInt32Min}}, 1},
    {"grid=100000x100000", {{CUBOIDS_FIELD(columns), 100000}, {CUBOIDS_FIELD(rows), 100000}}, 2},
    {"grid=200x200", {{CUBOIDS_FIELD(columns), 200}, {CUBOIDS_FIELD(rows), 200}}, 2},
    {"duration=nan", {{CUBOIDS_FIELD(duration), kNaN}}, 1},
    {"duration=0", {{CUBOIDS_FIELD(duration), 0}}, 1},
    {"duration=-1", {{CUBOIDS_FIELD(duration), kMinusOne}}, 1},
    {"duration=1e30", {{CUBOIDS_FIELD(duration), kHugeFloat}}, 1},
    {"zMove=snan", {{CUBOIDS_FIELD(zMove), kSignallingNaN}}, 1},
    {"zMove=inf", {{CUBOIDS_FIELD(zMove), kInfinity}}, 1},
    {"zMove=50", {{CUBOIDS_FIELD(zMove), kFifty}}, 1},
    {"zMove=-3", {{CUBOIDS_FIELD(zMove), kMinusThree}}, 1},
    {"direction=0", {{CUBOIDS_FIELD(direction), 0}}, 1},
    {"direction=7", {{CUBOIDS_FIELD(direction), 7}}, 1},
    {"direction=-1", {{CUBOIDS_FIELD(direction), kIntMinusOne}}, 1},
    {"pattern=6", {{CUBOIDS_FIELD(fixedRotation), 1}, {CUBOIDS_FIELD(rotationPattern), 6}}, 2},
    {"pattern=-1", {{CUBOIDS_FIELD(fixedRotation), 1}, {CUBOIDS_FIELD(rotationPattern), kIntMinusOne}}, 2},
    {"pattern=max", {{CUBOIDS_FIELD(fixedRotation), 7}, {CUBOIDS_FIELD(rotationPattern), kInt32Max}}, 2},
    {"outline=1", {{CUBOIDS_FIELD(outline), 1}}, 1},
    {"outline=-1", {{CUBOIDS_FIELD(outline), kIntMinusOne}}, 1},
};

const Damage kMarblesDamage[] = {
    {"size=nan", {{MARBLES_FIELD(size), kNaN}}, 1},
    {"size=0", {{MARBLES_FIELD(size), 0}}, 1},
    {"size=-0.5", {{MARBLES_FIELD(size), kMinusHalf}}, 1},
    {"size=1e-9", {{MARBLES_FIELD(size), kTinyFloat}}, 1},
    {"size=1e9", {{MARBLES_FIELD(size), kBillion}}, 1},
    {"size=inf", {{MARBLES_FIELD(size), kInfinity}}, 1},
    {"colorHue=nan", {{MARBLES_FIELD(colorHue), kNaN}}, 1},
    {"colorHue=-3", {{MARBLES_FIELD(colorHue), kMinusThree}}, 1},
    {"colorHue=1e30", {{MARBLES_FIELD(colorHue), kHugeFloat}}, 1},
    {"transpStart=nan", {{MARBLES_FIELD(transpStart), kNaN}}, 1},
    {"transpEnd=5", {{MARBLES_FIELD(transpEnd), kFive}}, 1},
    {"transpEnd=-1", {{MARBLES_FIELD(transpEnd), kMinusOne}}, 1},
    {"shadeImpact=nan", {{MARBLES_FIELD(shadeImpact), kNaN}}, 1},
    {"shadeGloss=0", {{MARBLES_FIELD(shadeGloss), 0}}, 1},
    {"shadeGloss=-4", {{MARBLES_FIELD(shadeGloss), 0xFFFFFFFCu}}, 1},
    {"shadeGloss=max", {{MARBLES_FIELD(shadeGloss), kInt32Max}}, 1},
    {"viewerToSurface=7", {{MARBLES_BYTE(viewerToSurface), 7}}, 1},
    {"motion=3", {{MARBLES_FIELD(motion), 3}}, 1},
    {"motion=-1", {{MARBLES_FIELD(motion), kIntMinusOne}}, 1},
    {"distanceOutIn=9", {{MARBLES_BYTE(distanceOutIn), 9}}, 1},
    {"relRotate=min,max",
     {{MARBLES_FIELD(relRotateX), kInt32Min}, {MARBLES_FIELD(relRotateY), kInt32Max},
      {MARBLES_FIELD(relRotateZ), kInt32Min}},
     3},
    {"timeXFade=nan", {{MARBLES_FIELD(timeXFade), kNaN}}, 1},
    {"timeXFade=2", {{MARBLES_FIELD(timeXFade), kTwo}}, 1},
    {"timeStatic=1", {{MARBLES_FIELD(timeStatic), kOne}}, 1},
    {"timeStatic=nan", {{MARBLES_FIELD(timeStatic), kNaN}}, 1},
    {"timeStatic=-1", {{MARBLES_FIELD(timeStatic), kMinusOne}}, 1},
    {"timeMove=0", {{MARBLES_FIELD(timeMove), 0}}, 1},
    {"timeMove=1", {{MARBLES_FIELD(timeMove), kOne}}, 1},
    {"timeMove=nan", {{MARBLES_FIELD(timeMove), kNaN}}, 1},
    {"timeMove=5", {{MARBLES_FIELD(timeMove), kFive}}, 1},
    {"lightMode=3", {{MARBLES_FIELD(lightMode), 3}}, 1},
    {"lightMode=-1", {{MARBLES_FIELD(lightMode), kIntMinusOne}}, 1},
    {"light=fixed,zero",
     {{MARBLES_FIELD(lightMode), 0}, {offsetof(MarblesSettings, lightPos1), 4, 0},
      {offsetof(MarblesSettings, lightPos1) + 4, 4, 0}},
     3},
    {"light=linear,nan",
     {{MARBLES_FIELD(lightMode), 1}, {offsetof(MarblesSettings, lightPos2), 4, kNaN},
      {offsetof(MarblesSettings, lightPos1) + 8, 4, kInfinity}},
     3},
    {"lightRotate=max", {{MARBLES_FIELD(lightRotateX), kInt32Max}, {MARBLES_FIELD(lightRotateZ), kInt32Min}}, 2},
    {"lightColour=-1", {{MARBLES_FIELD(lightColour), kIntMinusOne}}, 1},
    {"eyeDistance=0", {{MARBLES_FIELD(eyeDistance), 0}}, 1},
    {"eyeDistance=1", {{MARBLES_FIELD(eyeDistance), 1}}, 1},
    {"eyeDistance=max", {{MARBLES_FIELD(eyeDistance), 0xFFFFFFFFu}}, 1},
};

// Whole records of one repeated byte: zeros, all bits set (NaN floats, -1 integers) and 0x7F
// (floats near the largest finite value, integers near INT32_MAX).
constexpr uint8_t kFillBytes[] = {0x00, 0xFF, 0x7F};

std::vector<uint8_t> PresetBytes(EffectKind effect, int32_t index) {
    std::vector<uint8_t> bytes(EffectSettingsSize(effect), 0);
    if (effect == EffectKind::Cuboids) {
        CuboidsSettings settings{};
        LoadCuboidsPreset(&settings, index);
        std::memcpy(bytes.data(), &settings, sizeof settings);
    } else {
        MarblesSettings settings{};
        LoadMarblesPreset(settings, index);
        std::memcpy(bytes.data(), &settings, sizeof settings);
    }
    return bytes;
}

int32_t PresetCount(EffectKind effect) {
    return effect == EffectKind::Cuboids ? kCuboidsPresetCount : kMarblesPresetCount;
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

const char* EffectPluginName(EffectKind effect) {
    return effect == EffectKind::Cuboids ? "morvak20" : "morvak18";
}

size_t EffectSettingsSize(EffectKind effect) {
    return effect == EffectKind::Cuboids ? sizeof(CuboidsSettings) : sizeof(MarblesSettings);
}

std::vector<FrameCase> BuildFrameCases(EffectKind effect, const std::vector<uint8_t>& defaults) {
    CaseList list;
    const Progress& half = kProgressSteps[4];
    const Progress& odd = kProgressSteps[3];

    // Every preset through the whole course of the transition, in both row modes.
    for (int32_t preset = 0; preset < PresetCount(effect); ++preset) {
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
    const Damage* damage = effect == EffectKind::Cuboids ? kCuboidsDamage : kMarblesDamage;
    const size_t damageCount = effect == EffectKind::Cuboids ? sizeof kCuboidsDamage / sizeof kCuboidsDamage[0]
                                                             : sizeof kMarblesDamage / sizeof kMarblesDamage[0];
    for (size_t i = 0; i < damageCount; ++i) {
        const std::vector<uint8_t> settings = Damaged(defaults, damage[i]);
        const std::string label = std::string("damaged ") + damage[i].name;
        list.Add(label, 48, 36, settings, half, 0, FrameExpect::Any);
        list.Add(label, 48, 36, settings, odd, 1, FrameExpect::Any);
    }
    for (uint8_t fill : kFillBytes) {
        const std::vector<uint8_t> settings(EffectSettingsSize(effect), fill);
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
