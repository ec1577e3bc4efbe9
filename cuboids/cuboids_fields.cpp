/*
 * Describes each member of CuboidsSettings as a table row with its name, place, type, range and
 * help text, so that front ends can set or show the record by name. The rows are built by the
 * FIELD macro from the settings struct and the position ranges shared with the dialog. Preset
 * names come from the plug-in's string table rather than from a second list.
 */
#include "cuboids_fields.h"

#include <cstddef>
#include <iterator>

#include "cuboids_settings.h"
#include "cuboids_strings.h"
#include "rotation_patterns.h"

namespace {

constexpr PositionRange kSwitch{0, 1};
// Directions start at 1 while patterns start at 0, so the first direction label belongs to value 1
// and the first pattern label to value 0.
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
// Adding a rotation pattern without its label stops the build here; the space-separated names in
// the rotationPattern row are not covered and must be extended by hand.
static_assert(std::size(kPatternLabels) == kRotationPatternCount, "one label per pattern");

// The member name serves twice, as the field's text name and for its offset. Renaming a member of
// CuboidsSettings therefore also renames the field for whoever looks it up by name.
#define FIELD(name, label, type, control, positions, scale, names, labels, note)             \
    {#name, label, offsetof(CuboidsSettings, name), FieldType::type, FieldControl::control, \
     positions, FieldScale::scale, false, names, labels, note}

// In the dialog's order of groups: proportions, motion, rotation, shading.
const SettingsField kFields[] = {
    FIELD(impact, "Impact", Float32, Slider, kCuboidsFractionPositions, Percent, nullptr, nullptr,
          "Strength of the light on the faces, 0 to 100 %"),
    FIELD(gloss, "Gloss", Int32, Slider, kCuboidsGlossPositions, Whole, nullptr, nullptr,
          "Sharpness of the shading, 1 (soft) to 5 (sharp)"),
    FIELD(columns, "X (columns)", Int32, Slider, kCuboidsCellPositions, Whole, nullptr, nullptr,
          "Boxes across the picture, 1 to 200"),
    FIELD(rows, "Y (rows)", Int32, Slider, kCuboidsCellPositions, Whole, nullptr, nullptr,
          "Boxes down the picture, 1 to 200"),
    FIELD(duration, "Duration", Float32, Slider, kCuboidsFractionPositions, Percent, nullptr,
          nullptr, "Time one box takes to turn over, in % of the transition's length"),
    FIELD(zMove, "Z-Move", Float32, Slider, kCuboidsFractionPositions, Percent, nullptr, nullptr,
          "How far a turning box swings toward the viewer, in % of the depth there is"),
    FIELD(direction, "Direction", Int32, Choice, kDirections, Whole, "DLR DRL DTB DBT DIN DOUT",
          kDirectionLabels, "The order in which the boxes start to turn"),
    FIELD(fixedRotation, "use fixed rotation", Int32, Switch, kSwitch, Whole, nullptr, nullptr,
          "On: every box turns by the rotation pattern; off: each box picks one of #0 to #4"),
    // The turns of kRotationPatterns (the tests compare them).
    FIELD(rotationPattern, "Rotation Pattern", Int32, Choice, kPatterns, Whole,
          "pattern0 pattern1 pattern2 pattern3 pattern4 pattern5", kPatternLabels,
          "With fixed rotation, how a box turns over, in degrees about X/Y/Z: #0 0/180/0, "
          "#1 180/0/180, #2 360/180/0, #3 720/-180/-360, #4 -180/720/180, #5 0/180/360"),
    // Not shown by the dialog; the presets always write 0.
    FIELD(outline, "Outline", Int32, None, kUnused, Whole, nullptr, nullptr, nullptr),
};

#undef FIELD

#define CUBOIDS_PRESET_CASE(id, text) \
    case id:                          \
        return text;

}  // namespace

// The table points at static storage, so it stays valid for the whole run and nobody has to free
// it.
FieldTable CuboidsFields() { return {kFields, static_cast<int32_t>(std::size(kFields))}; }

const char* CuboidsPresetName(int32_t index) {
    // The check must come before the lookup, since the string table also holds the plug-in's own
    // names: index -1 would reach id 103 and return "Cuboids". Index 3 reaches 107, "wave".
    if (index < 0 || index >= kCuboidsPresetCount) return nullptr;
    switch (CUBOIDS_FIRST_PRESET_STRING + index) { CUBOIDS_STRING_TABLE(CUBOIDS_PRESET_CASE) }
    return nullptr;
}
