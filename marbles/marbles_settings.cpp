/*
 * Holds the five presets and writes them into a settings record. A table keeps only what differs
 * between presets, and the loader fills in the values they share. Loading and name lookup both go
 * through PresetIndex, so they agree on which preset an index means.
 */
#include "marbles_settings.h"

namespace {

struct MarblesPreset {
    uint8_t viewerToSurface;
    int32_t motion;
    uint8_t distanceOutIn;
    int32_t relRotateX, relRotateY, relRotateZ;
    float timeMove;
    int32_t stringId;
};

// The row number is the preset index, while the string ids follow another order. If
// kMarblesPresetCount grew without a new row, the missing one would be silently zero-filled, with
// string id 0.
constexpr MarblesPreset kMarblesPresets[kMarblesPresetCount] = {
    {0, MotionDistance, 1, 0, 0, 180, 0.4f, 105},       // Tub Sample
    {0, MotionBoard, 1, 180, 0, -180, 0.4f, 104},       // Board Sample
    {0, MotionDistance, 0, 0, 0, 0, 0.4f, 106},         // Bump Sample
    {0, MotionRandom, 0, 0, 0, 0, 0.25f, 107},          // Random Sample
    {1, MotionDistance, 1, -180, 180, 180, 0.4f, 108},  // Tub Sample 2
};

// Indices such as -2 and 5 both become 0.
int32_t PresetIndex(int32_t index) { return index < 1 || index >= kMarblesPresetCount ? 0 : index; }

}  // namespace

void LoadMarblesPreset(MarblesSettings* record, int32_t index) {
    if (record == nullptr) return;
    MarblesSettings& settings = *record;
    const MarblesPreset& preset = kMarblesPresets[PresetIndex(index)];
    settings.size = 0.03f;
    settings.colorHue = 2.0f;
    settings.transpStart = 0.0f;
    settings.transpEnd = 0.65f;
    settings.shadeImpact = 1.0f;
    settings.shadeGloss = 3;
    settings.viewerToSurface = preset.viewerToSurface;
    settings.motion = preset.motion;
    settings.distanceOutIn = preset.distanceOutIn;
    settings.relRotateX = preset.relRotateX;
    settings.relRotateY = preset.relRotateY;
    settings.relRotateZ = preset.relRotateZ;
    // The cross-fade ends at progress 0.14, before movement starts at 0.2. At progress 0.6 the
    // movement is (0.6 - 0.2) / 0.8 = 0.5.
    settings.timeXFade = 0.14f;
    settings.timeStatic = 0.2f;
    settings.timeMove = preset.timeMove;
    settings.lightMode = LightRotation;
    settings.lightPos1 = Vector3{10.0f, 10.0f, 10.0f};
    settings.lightPos2 = Vector3{0.0f, 0.0f, 0.0f};
    settings.lightRotateX = 0;
    settings.lightRotateY = 0;
    settings.lightRotateZ = 360;
    settings.lightColour = 0x00FFFFFF;
    settings.eyeDistance = 3000;
}

int32_t MarblesPresetStringId(int32_t index) { return kMarblesPresets[PresetIndex(index)].stringId; }
