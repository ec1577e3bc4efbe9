#include "marble_motion.h"

#include <cmath>

#include "core/numeric.h"
#include "marble_color_hue.h"
#include "starfield_delays.h"

MarbleLight MarbleLightAt(const MarblesSettings& settings, float movement) {
    MarbleLight light;
    const Vector3 from = settings.lightPos1, to = settings.lightPos2;
    const double k = movement;
    switch (settings.lightMode) {
        case LightLinear:
            // Computed in double and rounded once per component: from 10 to 30 at 0.25 gives 15.
            // Progress is not clamped, so values outside 0..1 run past the end points.
            light.lightPosition =
                Vector3{static_cast<float>(from.x + (static_cast<double>(to.x) - from.x) * k),
                        static_cast<float>(from.y + (static_cast<double>(to.y) - from.y) * k),
                        static_cast<float>(from.z + (static_cast<double>(to.z) - from.z) * k)};
            break;
        case LightRotation: {
            // Each turn works on the result of the one before, so their order matters. An angle of
            // 45 at progress 0.5 is truncated to 22.
            Vector3 position = RotateX(from, TruncToInt32(settings.lightRotateX * k));
            position = RotateY(position, TruncToInt32(settings.lightRotateY * k));
            light.lightPosition = RotateZ(position, TruncToInt32(settings.lightRotateZ * k));
            break;
        }
        default:
            light.lightPosition = from;
            break;
    }
    light.lightColour = settings.lightColour;
    light.eyeDistance = settings.eyeDistance;
    return light;
}

namespace {

// Distance in the picture plane only; the point's depth is ignored.
double DistanceFrom(Vector3 point, float x, float y) {
    const double dx = static_cast<double>(point.x) - x, dy = static_cast<double>(point.y) - y;
    return std::sqrt(dy * dy + dx * dx);
}

// Share of its flight a marble with start delay d has done at movement progress K when one
// flight takes the share M of the movement.
float FlightFraction(float movement, float delay, float move) {
    if (movement < delay) return 0.0f;
    // With delay 0.3 and move 0.5, movement 0.55 gives 0.5 and 0.9 gives 1. A move of 0 also ends
    // here once movement is past the delay.
    if (static_cast<double>(delay) + move < movement) return 1.0f;
    const double elapsed = static_cast<double>(movement) - delay;
    // A flight of no length at the very instant of its delay has not started yet (0 / 0).
    if (elapsed == 0.0 && move == 0.0f) return 0.0f;
    return static_cast<float>(elapsed / move);
}

// The sines and cosines of the whole degrees -360 .. 360, each computed when first asked for
// (a frame's marbles turn by a few hundred angles at most); other angles every time.
struct DegreeTurns {
    SineCosine values[721];
    bool known[721] = {};
    SineCosine Of(int32_t degrees) {
        if (degrees < -360 || degrees > 360) return DegreesSinCos(static_cast<float>(degrees));
        const int32_t k = degrees + 360;
        if (!known[k]) {
            values[k] = DegreesSinCos(static_cast<float>(degrees));
            known[k] = true;
        }
        return values[k];
    }
};

// As RotateAroundX/Y/Z with whole degrees: no turn for 0, else the angle's sine and cosine.
Vector3 TurnAroundX(Vector3 p, Vector3 centre, int32_t degrees, DegreeTurns& turns) {
    return degrees == 0 ? p : RotateAroundX(p, centre, turns.Of(degrees));
}
Vector3 TurnAroundY(Vector3 p, Vector3 centre, int32_t degrees, DegreeTurns& turns) {
    return degrees == 0 ? p : RotateAroundY(p, centre, turns.Of(degrees));
}
Vector3 TurnAroundZ(Vector3 p, Vector3 centre, int32_t degrees, DegreeTurns& turns) {
    return degrees == 0 ? p : RotateAroundZ(p, centre, turns.Of(degrees));
}

}  // namespace

void MoveMarbles(const MarblesSettings& settings, const MarbleGrid& grid, int32_t width,
                 int32_t height, float movement, Marble* marbles) {
    MoveMarbleRange(settings, grid, width, height, movement, 0, grid.count, marbles);
}

void MoveMarbleRange(const MarblesSettings& settings, const MarbleGrid& grid, int32_t width,
                     int32_t height, float movement, int64_t first, int64_t end,
                     Marble* marbles) {
    if (grid.count == 0 || first >= end) return;
    const int32_t motion = settings.motion == MotionBoard || settings.motion == MotionRandom
                               ? settings.motion
                               : MotionDistance;
    const double eyePlusOne = static_cast<double>(settings.eyeDistance) + 1.0;
    const float centreX = static_cast<float>(width * 0.5);
    const float centreY = static_cast<float>(height * 0.5);
    const float move = settings.timeMove;
    const double delaySpan = 1.0 - move;
    // Board motion turns the marbles about a centre a little behind them (literal 3000).
    const float boardCentreDepth = static_cast<float>(1.0 - 3000.0 * movement);
    // Distance motion measures from the centre relative to marble 0, the farthest one, whose
    // centre lies at (R, R) (BuildMarbles). When that distance is 0 (a single marble on the
    // centre) every ratio is 0.
    const Vector3 firstCentre{grid.radius, grid.radius, 0.0f};
    const float reference = static_cast<float>(DistanceFrom(firstCentre, centreX, centreY));
    // The delays of random motion run from marble 0 on, each from the one before.
    int32_t delayValue = 0;
    if (motion == MotionRandom) {
        for (int64_t i = 0; i < first; ++i) {
            delayValue = NextStarfieldDelay(delayValue, static_cast<int32_t>(i));
        }
    }
    DegreeTurns turns;
    for (int64_t i = first; i < end; ++i) {
        Marble& marble = marbles[i];
        float fraction;
        Vector3 turnCentre{centreX, centreY, 0.0f};
        if (motion == MotionBoard) {
            fraction = movement;
            turnCentre.z = boardCentreDepth;
        } else {
            float delay;
            if (motion == MotionRandom) {
                delayValue = NextStarfieldDelay(delayValue, static_cast<int32_t>(i));
                delay =
                    static_cast<float>(delayValue * static_cast<double>(0.003921569f) * delaySpan);
            } else {
                float ratio = reference == 0.0f
                                  ? 0.0f
                                  : static_cast<float>(
                                        DistanceFrom(marble.centre, centreX, centreY) / reference);
                if (settings.distanceOutIn != 0) ratio = static_cast<float>(1.0 - ratio);
                delay = static_cast<float>(delaySpan * ratio);
            }
            fraction = FlightFraction(movement, delay, move);
        }
        const float depth = static_cast<float>(1.0 - eyePlusOne * fraction);
        if (motion != MotionBoard) turnCentre.z = depth;
        Vector3 centre{marble.centre.x, marble.centre.y, depth};
        centre = TurnAroundX(centre, turnCentre,
                             TruncToInt32(settings.relRotateX * static_cast<double>(fraction)), turns);
        centre = TurnAroundY(centre, turnCentre,
                             TruncToInt32(settings.relRotateY * static_cast<double>(fraction)), turns);
        centre = TurnAroundZ(centre, turnCentre,
                             TruncToInt32(settings.relRotateZ * static_cast<double>(fraction)), turns);
        marble.centre = centre;
        const float travel = static_cast<float>((1.0 - centre.z) / eyePlusOne);
        marble.travel = travel > 1.0f ? 1.0f : travel;
        if (settings.colorHue != 1.0f)
            marble.colour = ApplyColorHue(marble.colour, settings.colorHue);
    }
}
