#include "cuboids_fields.h"

#include <cstddef>
#include <iterator>

#include "cuboids_settings.h"
#include "cuboids_strings.h"
#include "rotation_patterns.h"

namespace {

constexpr PositionRange kSwitch{0, 1};
constexpr PositionRange kDirections{DirectionLeftRight, DirectionOutward};
constexpr PositionRange kPatterns{0, kRotationPatternCount - 1};
constexpr PositionRange kUnused{0, 0};

const char* const kDirectionLabels[] = {
    "DLR (left to right)", "DRL (right to left)", "DTB (top to bottom)",
    "DBT (bottom to top)", "DIN (outside in)",    "DOUT (centre out)",
};
const char* const kPatternLabels[] = {
    "Rotation Pattern #0", "Rotation Pattern #1", "Rotation Pattern #2",
    "Rotation Pattern #3", "Rotation Pattern #4", "Rotation Pattern #5",
};
static_assert(std::size(kPatternLabels) == kRotationPatternCount, "one label per pattern");

#define FIELD(name, label, type, control, positions, scale, names, labels)                   \
    {#name, label, offsetof(CuboidsSettings, name), FieldType::type, FieldControl::control, \
     positions, FieldScale::scale, false, names, labels}

// In the dialog's order of groups: proportions, motion, rotation, shading.
const SettingsField kFields[] = {
    FIELD(impact, "Impact", Float32, Slider, kCuboidsFractionPositions, Percent, nullptr, nullptr),
    FIELD(gloss, "Gloss", Int32, Slider, kCuboidsGlossPositions, Whole, nullptr, nullptr),
    FIELD(columns, "X (columns)", Int32, Slider, kCuboidsCellPositions, Whole, nullptr, nullptr),
    FIELD(rows, "Y (rows)", Int32, Slider, kCuboidsCellPositions, Whole, nullptr, nullptr),
    FIELD(duration, "Duration", Float32, Slider, kCuboidsFractionPositions, Percent, nullptr,
          nullptr),
    FIELD(zMove, "Z-Move", Float32, Slider, kCuboidsFractionPositions, Percent, nullptr, nullptr),
    FIELD(direction, "Direction", Int32, Choice, kDirections, Whole, "DLR DRL DTB DBT DIN DOUT",
          kDirectionLabels),
    FIELD(fixedRotation, "use fixed rotation", Int32, Switch, kSwitch, Whole, nullptr, nullptr),
    FIELD(rotationPattern, "Rotation Pattern", Int32, Choice, kPatterns, Whole,
          "pattern0 pattern1 pattern2 pattern3 pattern4 pattern5", kPatternLabels),
    // Not shown by the dialog; the presets always write 0.
    FIELD(outline, "Outline", Int32, None, kUnused, Whole, nullptr, nullptr),
};

#undef FIELD

#define CUBOIDS_PRESET_CASE(id, text) \
    case id:                          \
        return text;

}  // namespace

FieldTable CuboidsFields() { return {kFields, static_cast<int32_t>(std::size(kFields))}; }

const char* CuboidsPresetName(int32_t index) {
    if (index < 0 || index >= kCuboidsPresetCount) return nullptr;
    switch (CUBOIDS_FIRST_PRESET_STRING + index) { CUBOIDS_STRING_TABLE(CUBOIDS_PRESET_CASE) }
    return nullptr;
}
