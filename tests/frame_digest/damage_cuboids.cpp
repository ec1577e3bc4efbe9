// The Cuboids records the frame cases damage: fields set to values the dialog never writes.
#include <cstddef>
#include <iterator>

#include "frame_damage.h"
#include "cuboids/cuboids_settings.h"

namespace {

// Expands to the first two members of a FieldPatch, the offset and a width of 4, so a row adds
// only the value. Use it for four-byte fields only: with a narrower field the patch would run on
// into the bytes after it.
#define CUBOIDS_FIELD(field) offsetof(CuboidsSettings, field), 4

// Damaged() patches a fresh copy of the default record for each row, low byte first, so gloss=-3
// stores FD FF FF FF and rows never add up. The last number must match the patches listed, since
// later ones are skipped. The pattern rows also set fixedRotation, so the bad pattern is paired
// with a non-zero flag.
const Damage kDamage[] = {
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

}  // namespace

// A namespace-scope const is local to its source file unless declared extern, and EffectDamage()
// refers to this one from another file.
extern const DamageTable kDamage_cuboids = {kDamage, std::size(kDamage)};
