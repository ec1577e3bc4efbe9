/*
 * Describes the settings record as a table of rows, each giving a key, label, byte offset, stored
 * type, control and range, so that code elsewhere can read or set a field by name without knowing
 * MarblesSettings. Macros build the rows and take each key and offset from the same member name,
 * which keeps the two in step. Preset names come from the shared string table by way of the
 * preset's string id.
 */
#include "marbles_fields.h"

#include <cstddef>
#include <iterator>

#include "marbles_settings.h"
#include "marbles_strings.h"

namespace {

constexpr PositionRange kSwitch{0, 1};
// The ends are the first and last MarblesMotion values, so a motion added after MotionRandom needs
// this range, kMotionLabels and the word list in its row extended together.
constexpr PositionRange kMotions{MotionBoard, MotionRandom};
constexpr PositionRange kLightModes{LightFixed, LightRotation};
// The light position boxes take any signed whole number; the renderer uses only the direction
// of the position, so -100..100 reaches every direction a box can give to within a degree.
constexpr PositionRange kLightPositions{-100, 100};
// For rows with FieldControl::None, which have no positions to offer.
constexpr PositionRange kUnused{0, 0};

// In the order of the MarblesMotion values: entry 1 belongs to MotionDistance. The words "board
// distance random" in the motion row follow the same order.
const char* const kMotionLabels[] = {
    "Simultaneously (Board)", "Distance (Tub or Bump)", "Randomly (Starfield)"};
const char* const kLightModeLabels[] = {"Fix position", "Linear motion", "Rotation"};

// The member name is both stringized and passed to offsetof: motion gives the key "motion" and
// offset 28. The type must match the member's declared type, as nothing here checks it. The
// constant false is the flag that only the colorHue row sets, which is why that row is written out
// in full.
#define FIELD(name, label, type, control, positions, scale, names, labels, note)             \
    {#name, label, offsetof(MarblesSettings, name), FieldType::type, FieldControl::control, \
     positions, FieldScale::scale, false, names, labels, note}
#define SLIDER(name, label, type, positions, scale, note) \
    FIELD(name, label, type, Slider, positions, scale, nullptr, nullptr, note)
// Adjacent literals join into a dotted key such as "lightPos2.x", and the offset is the vector's
// own (76 for lightPos2) plus the axis's offset inside Vector3. kLightPositionNote may be defined
// further down because the name is looked up only where the macro is expanded.
#define LIGHT_POSITION(name, axis, label)                                                  \
    {#name "." #axis, label, offsetof(MarblesSettings, name) + offsetof(Vector3, axis),    \
     FieldType::Float32, FieldControl::Number, kLightPositions, FieldScale::Whole, false, \
     nullptr, nullptr, kLightPositionNote}
#define ROTATION(name, label, note) SLIDER(name, label, Int32, kMarblesDegreePositions, Whole, note)

const char* const kLightPositionNote =
    "One coordinate of a light position, -100 to 100; only the direction from the centre counts";

// Percent rows store position x 0.01: a size of 0.03 is position 3, and a colorHue of 2.0 is
// position 200 of 0..1000. Whole rows store the position itself, so a shadeGloss of 3 is position
// 3.
const SettingsField kFields[] = {
    SLIDER(size, "Size", Float32, kMarblesSizePositions, Percent,
           "Marble diameter, in % of the picture's width (1 to 100)"),
    // The only box that shows the stored value itself, with two decimals.
    {"colorHue", "Color Hue", offsetof(MarblesSettings, colorHue), FieldType::Float32,
     FieldControl::Slider, kMarblesHuePositions, FieldScale::Percent, true, nullptr, nullptr,
     "Colour strength of the marbles, 0 (grey) to 10; 1 keeps the picture's colours"},
    SLIDER(transpStart, "Transp. Start", Float32, kMarblesFractionPositions, Percent,
           "Transparency of a marble as it leaves, 0 to 100 %"),
    SLIDER(transpEnd, "Transp. End", Float32, kMarblesFractionPositions, Percent,
           "Transparency of a marble at the end of its flight, 0 to 100 %"),
    SLIDER(shadeImpact, "Shade Impact", Float32, kMarblesFractionPositions, Percent,
           "Strength of the light on the marbles, 0 to 100 %"),
    SLIDER(shadeGloss, "Shade Gloss", Int32, kMarblesGlossPositions, Whole,
           "Sharpness of the highlight, 1 (soft) to 15 (sharp)"),
    FIELD(viewerToSurface, "Viewer to Surface", UInt8, Switch, kSwitch, Whole, nullptr, nullptr,
          "On: the marbles fly from the viewer into the picture; off: out of it"),
    FIELD(motion, "Absolute motion", Int32, Choice, kMotions, Whole, "board distance random",
          kMotionLabels, "Which marbles start first: all at once, by distance, or at random"),
    FIELD(distanceOutIn, "Distance Out/In (Tub)", UInt8, Switch, kSwitch, Whole, nullptr,
          nullptr, "With motion by distance: on, the outermost marbles first; off, the centre"),
    ROTATION(relRotateX, "Rotate X",
             "How far the marbles turn about the X axis during their flight, -360 to 360 degrees"),
    ROTATION(relRotateY, "Rotate Y",
             "How far the marbles turn about the Y axis during their flight, -360 to 360 degrees"),
    ROTATION(relRotateZ, "Rotate Z",
             "How far the marbles turn about the Z axis during their flight, -360 to 360 degrees"),
    SLIDER(timeXFade, "X-Fade", Float32, kMarblesFractionPositions, Percent,
           "Part of the transition that fades the picture into marbles, in %"),
    SLIDER(timeStatic, "Static", Float32, kMarblesFractionPositions, Percent,
           "Part of the transition without movement, in %"),
    SLIDER(timeMove, "Move", Float32, kMarblesFractionPositions, Percent,
           "Time one marble takes to fly, in % of the movement (motion by distance or random)"),
    FIELD(lightMode, "Light source", Int32, Choice, kLightModes, Whole, "fixed linear rotation",
          kLightModeLabels,
          "The light stands at position 1, moves from position 1 to 2, or turns position 1"),
    LIGHT_POSITION(lightPos1, x, "Light Position 1 X"),
    LIGHT_POSITION(lightPos1, y, "Light Position 1 Y"),
    LIGHT_POSITION(lightPos1, z, "Light Position 1 Z"),
    LIGHT_POSITION(lightPos2, x, "Light Position 2 X"),
    LIGHT_POSITION(lightPos2, y, "Light Position 2 Y"),
    LIGHT_POSITION(lightPos2, z, "Light Position 2 Z"),
    ROTATION(lightRotateX, "Light Rotate X",
             "Rotation light: how far position 1 turns about the X axis, -360 to 360 degrees"),
    ROTATION(lightRotateY, "Light Rotate Y",
             "Rotation light: how far position 1 turns about the Y axis, -360 to 360 degrees"),
    ROTATION(lightRotateZ, "Light Rotate Z",
             "Rotation light: how far position 1 turns about the Z axis, -360 to 360 degrees"),
    // Set by the presets only.
    FIELD(lightColour, "Light colour", Colour, None, kUnused, Whole, nullptr, nullptr, nullptr),
    FIELD(eyeDistance, "Eye distance", UInt32, None, kUnused, Whole, nullptr, nullptr, nullptr),
};

#undef FIELD
#undef SLIDER
#undef LIGHT_POSITION
#undef ROTATION

#define MARBLES_PRESET_CASE(id, text) \
    case id:                          \
        return text;

}  // namespace

// The count follows the array, so a new row needs no other change here. The returned pointer
// refers to static data and stays valid while the program's data does.
FieldTable MarblesFields() { return {kFields, static_cast<int32_t>(std::size(kFields))}; }

const char* MarblesPresetName(int32_t index) {
    // This check has to come first: MarblesPresetStringId turns an index outside the range into
    // preset 0, so index 7 would otherwise be named "Tub Sample" instead of giving null.
    if (index < 0 || index >= kMarblesPresetCount) return nullptr;
    // Index 1 has string id 104, whose case returns "Board Sample".
    switch (MarblesPresetStringId(index)) { MARBLES_STRING_TABLE(MARBLES_PRESET_CASE) }
    // Reached only when a preset's string id has no entry in the table; the five present ids, 104
    // to 108, all have one.
    return nullptr;
}
