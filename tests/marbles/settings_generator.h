// Marbles settings for the tests: a preset's record, and random settings for the tests that
// compare two ways of rendering.
#pragma once

#include <cstdint>
#include <cstring>

#include "marbles/marbles_settings.h"

// The loader leaves padding bytes as it finds them, so the record is cleared first to make equal
// presets equal byte for byte.
inline MarblesSettings Preset(int32_t index) {
    MarblesSettings settings;
    std::memset(&settings, 0, sizeof settings);
    LoadMarblesPreset(&settings, index);
    return settings;
}

// A small deterministic generator for settings well outside what the dialog produces.
struct SettingsGenerator {
    // Must start non-zero: shifting and xor-ing zero gives zero again, and every draw would then
    // be 0.
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Draws one of 100000 even steps, with low included; the largest fraction is 0.99999, so
    // Uniform(0, 10) steps by about 0.0001.
    float Uniform(float low, float high) {
        return low + (high - low) * static_cast<float>(Next() % 100000) / 100000.0f;
    }
    // Both ends are included: Whole(0, 4) takes the remainder by 5. A high one below low would
    // divide by zero.
    int32_t Whole(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(Next() % static_cast<uint32_t>(high - low + 1));
    }
    bool OneIn(uint32_t n) { return Next() % n == 0; }

    // Each draw advances the shared state, so adding, removing or reordering one changes all later
    // settings of the same seed.
    MarblesSettings Settings() {
        MarblesSettings s = Preset(Whole(0, 4));
        s.size = OneIn(6) ? Uniform(0.15f, 0.6f) : Uniform(0.02f, 0.15f);
        s.colorHue = OneIn(4) ? 1.0f : Uniform(0.0f, 10.0f);
        s.transpStart = Uniform(-0.2f, 1.0f);
        s.transpEnd = Uniform(0.0f, 1.2f);
        s.shadeImpact = Uniform(-0.5f, 1.5f);
        s.shadeGloss = OneIn(5) ? Whole(-3, 40) : Whole(0, 15);
        s.viewerToSurface = static_cast<uint8_t>(Whole(0, 1));
        s.motion = Whole(-1, 4);
        s.distanceOutIn = static_cast<uint8_t>(Whole(0, 1));
        s.relRotateX = Whole(-720, 720);
        s.relRotateY = OneIn(2) ? 0 : Whole(-720, 720);
        s.relRotateZ = Whole(-720, 720);
        s.timeXFade = Uniform(0.0f, 0.5f);
        s.timeStatic = Uniform(0.0f, 0.6f);
        s.timeMove = OneIn(6) ? 0.0f : Uniform(0.0f, 1.0f);
        s.lightMode = Whole(-1, 3);
        // Braces evaluate their values from left to right, which keeps x, y and z the same on
        // every compiler.
        s.lightPos1 =
            Vector3{Uniform(-50, 50), Uniform(-50, 50), OneIn(5) ? 0.0f : Uniform(-50, 50)};
        s.lightPos2 = OneIn(3) ? Vector3{0, 0, 0}
                               : Vector3{Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50)};
        s.lightRotateX = Whole(-720, 720);
        s.lightRotateY = Whole(-720, 720);
        s.lightRotateZ = Whole(-720, 720);
        s.lightColour = Next() & 0xFFFFFF;
        s.eyeDistance = OneIn(8) ? static_cast<uint32_t>(Whole(0, 50))
                                 : static_cast<uint32_t>(Whole(100, 6000));
        return s;
    }
};
