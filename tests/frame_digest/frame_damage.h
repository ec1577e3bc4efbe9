// Damaged settings records for the frame cases: each effect's own table of fields set to
// values its dialog never writes (damage_<key>.cpp, one per effect of the build's list).
#pragma once

#include <cstddef>
#include <cstdint>

// Float bit patterns of damaged values.
inline constexpr uint32_t kNaN = 0x7FC00000u;
inline constexpr uint32_t kSignallingNaN = 0x7F800001u;
inline constexpr uint32_t kInfinity = 0x7F800000u;
inline constexpr uint32_t kMinusInfinity = 0xFF800000u;
inline constexpr uint32_t kHugeFloat = 0x7149F2CAu;   // 1e30
inline constexpr uint32_t kTinyFloat = 0x3089705Fu;   // 1e-9
inline constexpr uint32_t kBillion = 0x4E6E6B28u;     // 1e9
inline constexpr uint32_t kMinusOne = 0xBF800000u;    // -1.0
inline constexpr uint32_t kMinusHalf = 0xBF000000u;   // -0.5
inline constexpr uint32_t kFive = 0x40A00000u;        // 5.0
inline constexpr uint32_t kFifty = 0x42480000u;       // 50.0
inline constexpr uint32_t kOne = 0x3F800000u;         // 1.0
inline constexpr uint32_t kTwo = 0x40000000u;         // 2.0
inline constexpr uint32_t kMinusThree = 0xC0400000u;  // -3.0
inline constexpr uint32_t kInt32Max = 0x7FFFFFFFu;
inline constexpr uint32_t kInt32Min = 0x80000000u;
inline constexpr uint32_t kIntMinusOne = 0xFFFFFFFFu;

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

struct DamageTable {
    const Damage* damage;
    size_t count;
};

#define DAMAGE_TABLE_DECLARATION(name) extern const DamageTable kDamage_##name;
