#include "marbles_fields.h"

#include <cstddef>
#include <iterator>

#include "marbles_settings.h"
#include "marbles_strings.h"

namespace {

constexpr PositionRange kSwitch{0, 1};
constexpr PositionRange kMotions{MotionBoard, MotionRandom};
constexpr PositionRange kLightModes{LightFixed, LightRotation};
// The light position boxes take any signed whole number; the renderer uses only the direction
// of the position, so -100..100 reaches every direction a box can give to within a degree.
constexpr PositionRange kLightPositions{-100, 100};
constexpr PositionRange kUnused{0, 0};

const char* const kMotionLabels[] = {
    "Simultaneously (Board)", "Distance (Tub or Bump)", "Randomly (Starfield)"};
const char* const kLightModeLabels[] = {"Fix position", "Linear motion", "Rotation"};

#define FIELD(name, label, type, control, positions, scale, names, labels)                   \
    {#name, label, offsetof(MarblesSettings, name), FieldType::type, FieldControl::control, \
     positions, FieldScale::scale, false, names, labels}
#define SLIDER(name, label, type, positions, scale) \
    FIELD(name, label, type, Slider, positions, scale, nullptr, nullptr)
#define LIGHT_POSITION(name, axis, label)                                                  \
    {#name "." #axis, label, offsetof(MarblesSettings, name) + offsetof(Vector3, axis),    \
     FieldType::Float32, FieldControl::Number, kLightPositions, FieldScale::Whole, false, \
     nullptr, nullptr}

const SettingsField kFields[] = {
    SLIDER(size, "Size", Float32, kMarblesSizePositions, Percent),
    // The only box that shows the stored value itself, with two decimals.
    {"colorHue", "Color Hue", offsetof(MarblesSettings, colorHue), FieldType::Float32,
     FieldControl::Slider, kMarblesHuePositions, FieldScale::Percent, true, nullptr, nullptr},
    SLIDER(transpStart, "Transp. Start", Float32, kMarblesFractionPositions, Percent),
    SLIDER(transpEnd, "Transp. End", Float32, kMarblesFractionPositions, Percent),
    SLIDER(shadeImpact, "Shade Impact", Float32, kMarblesFractionPositions, Percent),
    SLIDER(shadeGloss, "Shade Gloss", Int32, kMarblesGlossPositions, Whole),
    FIELD(viewerToSurface, "Viewer to Surface", UInt8, Switch, kSwitch, Whole, nullptr, nullptr),
    FIELD(motion, "Absolute motion", Int32, Choice, kMotions, Whole, "board distance random",
          kMotionLabels),
    FIELD(distanceOutIn, "Distance Out/In (Tub)", UInt8, Switch, kSwitch, Whole, nullptr,
          nullptr),
    SLIDER(relRotateX, "Rotate X", Int32, kMarblesDegreePositions, Whole),
    SLIDER(relRotateY, "Rotate Y", Int32, kMarblesDegreePositions, Whole),
    SLIDER(relRotateZ, "Rotate Z", Int32, kMarblesDegreePositions, Whole),
    SLIDER(timeXFade, "X-Fade", Float32, kMarblesFractionPositions, Percent),
    SLIDER(timeStatic, "Static", Float32, kMarblesFractionPositions, Percent),
    SLIDER(timeMove, "Move", Float32, kMarblesFractionPositions, Percent),
    FIELD(lightMode, "Light source", Int32, Choice, kLightModes, Whole, "fixed linear rotation",
          kLightModeLabels),
    LIGHT_POSITION(lightPos1, x, "Light Position 1 X"),
    LIGHT_POSITION(lightPos1, y, "Light Position 1 Y"),
    LIGHT_POSITION(lightPos1, z, "Light Position 1 Z"),
    LIGHT_POSITION(lightPos2, x, "Light Position 2 X"),
    LIGHT_POSITION(lightPos2, y, "Light Position 2 Y"),
    LIGHT_POSITION(lightPos2, z, "Light Position 2 Z"),
    SLIDER(lightRotateX, "Light Rotate X", Int32, kMarblesDegreePositions, Whole),
    SLIDER(lightRotateY, "Light Rotate Y", Int32, kMarblesDegreePositions, Whole),
    SLIDER(lightRotateZ, "Light Rotate Z", Int32, kMarblesDegreePositions, Whole),
    // Set by the presets only.
    FIELD(lightColour, "Light colour", Colour, None, kUnused, Whole, nullptr, nullptr),
    FIELD(eyeDistance, "Eye distance", UInt32, None, kUnused, Whole, nullptr, nullptr),
};

#undef FIELD
#undef SLIDER
#undef LIGHT_POSITION

#define MARBLES_PRESET_CASE(id, text) \
    case id:                          \
        return text;

}  // namespace

FieldTable MarblesFields() { return {kFields, static_cast<int32_t>(std::size(kFields))}; }

const char* MarblesPresetName(int32_t index) {
    if (index < 0 || index >= kMarblesPresetCount) return nullptr;
    switch (MarblesPresetStringId(index)) { MARBLES_STRING_TABLE(MARBLES_PRESET_CASE) }
    return nullptr;
}
