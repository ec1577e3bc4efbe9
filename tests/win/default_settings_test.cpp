// vxDLLGetDefault writes the exact bytes of the default preset into the host's record and
// nothing else.
#include <cstring>
#include <iterator>
#include <vector>

#include "core/plugin.h"
#include "plugin_fixture.h"

namespace {


constexpr uint8_t kHostFill = 0xAA;

// A field of the expected record: width 1 or 4 bytes, little-endian.
struct Field {
    size_t offset;
    int width;
    uint32_t value;
};

// "wave": impact 0.5, gloss 1, 12 x 12 cells, duration 0.3, zMove 0.2, from the centre out,
// random rotation, no outline.
const Field kCuboidsDefault[] = {
    {0, 4, 0x3F000000}, {4, 4, 1},  {8, 4, 12}, {12, 4, 12}, {16, 4, 0x3E99999A},
    {20, 4, 0x3E4CCCCD}, {24, 4, 6}, {28, 4, 0}, {32, 4, 0},  {36, 4, 0},
};

// "Tub Sample". Bytes 25..27 and 33..35 are padding and keep the host's bytes.
const Field kMarblesDefault[] = {
    {0, 4, 0x3CF5C28F},  {4, 4, 0x40000000},  {8, 4, 0},           {12, 4, 0x3F266666},
    {16, 4, 0x3F800000}, {20, 4, 3},          {24, 1, 0},          {28, 4, 1},
    {32, 1, 1},          {36, 4, 0},          {40, 4, 0},          {44, 4, 180},
    {48, 4, 0x3E0F5C29}, {52, 4, 0x3E4CCCCD}, {56, 4, 0x3ECCCCCD}, {60, 4, 2},
    {64, 4, 0x41200000}, {68, 4, 0x41200000}, {72, 4, 0x41200000}, {76, 4, 0},
    {80, 4, 0},          {84, 4, 0},          {88, 4, 0},          {92, 4, 0},
    {96, 4, 360},        {100, 4, 0x00FFFFFF}, {104, 4, 3000},
};

// Each plug-in's default record as its own literal reference, by effect key.
struct ExpectedDefault {
    const char* key;
    size_t size;
    const Field* fields;
    size_t count;
};
const ExpectedDefault kDefaults[] = {
    {"cuboids", 40, kCuboidsDefault, std::size(kCuboidsDefault)},
    {"marbles", 108, kMarblesDefault, std::size(kMarblesDefault)},
};

std::vector<uint8_t> ExpectedRecord(const char* key) {
    const ExpectedDefault* expected = nullptr;
    for (const ExpectedDefault& entry : kDefaults) {
        if (std::strcmp(entry.key, key) == 0) expected = &entry;
    }
    if (expected == nullptr) {
        ADD_FAILURE() << "no literal default record for " << key;
        return {};
    }
    std::vector<uint8_t> bytes(expected->size, kHostFill);
    for (size_t i = 0; i < expected->count; ++i) {
        const Field& field = expected->fields[i];
        for (int b = 0; b < field.width; ++b) bytes[field.offset + b] = static_cast<uint8_t>(field.value >> (8 * b));
    }
    return bytes;
}

}  // namespace

using DefaultSettingsTest = LoadedPluginTest;

TEST_P(DefaultSettingsTest, WritesTheDefaultPresetBytes) {
    const auto getDefault = Export<GetDefaultFunction>("vxDLLGetDefault");
    ASSERT_NE(getDefault, nullptr);
    const std::vector<uint8_t> expected = ExpectedRecord(facts().key);
    ASSERT_EQ(expected.size(), facts().settingsSize);
    // Room past the record shows a write beyond its end.
    std::vector<uint8_t> record(expected.size() + 16, kHostFill);
    EXPECT_EQ(getDefault(record.data()), 1);
    for (size_t i = 0; i < record.size(); ++i) {
        const uint8_t want = i < expected.size() ? expected[i] : kHostFill;
        EXPECT_EQ(record[i], want) << "byte " << i;
    }
}

TEST_P(DefaultSettingsTest, NullRecordIsIgnored) {
    const auto getDefault = Export<GetDefaultFunction>("vxDLLGetDefault");
    ASSERT_NE(getDefault, nullptr);
    EXPECT_EQ(getDefault(nullptr), 1);
}

INSTANTIATE_FOR_ALL_PLUGINS(DefaultSettingsTest);
