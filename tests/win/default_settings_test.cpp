// vxDLLGetDefault writes the exact bytes of the default preset into the host's record and
// nothing else.
#include <vector>

#include "core/plugin.h"
#include "plugin_fixture.h"
#include "plugin_literals.h"

namespace {

// Builds the expected record from a table of literal fields and compares it byte by byte with what
// the export writes, for each plug-in in turn. Both buffers start with this fill, so bytes that no
// field covers must come back untouched.
constexpr uint8_t kHostFill = 0xAA;

std::vector<uint8_t> ExpectedRecord(const char* key) {
    const PluginLiterals* expected = LiteralsOf(key);
    // An unknown key gives an empty record, which the size check in the test then reports.
    if (expected == nullptr) return {};
    std::vector<uint8_t> bytes(expected->recordSize, kHostFill);
    for (size_t i = 0; i < expected->defaultFieldCount; ++i) {
        const LiteralField& field = expected->defaultFields[i];
        // Lowest byte first: a four-byte 0x3F800000 becomes 00 00 80 3F.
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
    // The call still reports 1, as it does for a real record.
    EXPECT_EQ(getDefault(nullptr), 1);
}

INSTANTIATE_FOR_ALL_PLUGINS(DefaultSettingsTest);
