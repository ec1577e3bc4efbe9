// The Marbles records the frame cases damage: fields set to values the dialog never writes.
#include <cstddef>
#include <iterator>

#include "frame_damage.h"
#include "marbles/marbles_settings.h"

namespace {

#define MARBLES_FIELD(field) offsetof(MarblesSettings, field), 4
// For one-byte fields: only the low byte of the value is stored, so viewerToSurface=7 writes a
// single 07 and the neighbouring bytes keep their defaults.
#define MARBLES_BYTE(field) offsetof(MarblesSettings, field), 1

// Each row gives two cases, at progress 0.5 and 0.37, and its name becomes part of the printed
// line. A row holds at most three patches. The light rows add to offsetof to reach inside a
// position: light=fixed,zero clears bytes 0 to 7 of lightPos1, and light=linear,nan puts infinity
// in its bytes 8 to 11. Adding, removing or moving a row shifts the serial number from which Add()
// picks action and requestKind for later cases.
const Damage kDamage[] = {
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

}  // namespace

// The suffix after kDamage_ must be the effect's key as spelled in the effect list, because
// EffectDamage() builds both the compared string and this name from it. The count comes from the
// array, so new rows are picked up without another edit.
extern const DamageTable kDamage_marbles = {kDamage, std::size(kDamage)};
