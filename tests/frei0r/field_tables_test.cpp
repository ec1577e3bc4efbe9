// The settings tables every front end reads: each field lies inside its record and the fields
// together cover every byte but the padding (a field added to a record and missing from the
// table shows here), names are unique, choices name every value, and the frei0r mapping of
// every dialog position to 0..1 and back is exact, and so is every dialog number outside 0..1.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cuboids/cuboids_fields.h"
#include "cuboids/cuboids_settings.h"
#include "cuboids/rotation_patterns.h"
#include "frei0r/frei0r_params.h"
#include "marbles/marbles_fields.h"
#include "marbles/marbles_settings.h"

namespace {

struct TableCase {
    const char* name;
    FieldTable table;
    size_t recordSize;
    size_t paddingBytes;
};

uint32_t FieldWidth(const SettingsField& field) { return field.type == FieldType::UInt8 ? 1 : 4; }

class FieldTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(FieldTables, CoverTheRecordOnceButThePadding) {
    const TableCase& c = GetParam();
    std::vector<int> owners(c.recordSize, 0);
    std::set<std::string> names;
    for (int32_t i = 0; i < c.table.count; ++i) {
        const SettingsField& field = c.table.fields[i];
        EXPECT_TRUE(names.insert(field.name).second) << "twice: " << field.name;
        ASSERT_LE(field.offset + FieldWidth(field), c.recordSize) << field.name;
        for (uint32_t b = field.offset; b < field.offset + FieldWidth(field); ++b) ++owners[b];
    }
    size_t unowned = 0;
    for (size_t b = 0; b < c.recordSize; ++b) {
        EXPECT_LE(owners[b], 1) << "byte " << b << " belongs to two fields";
        unowned += owners[b] == 0;
    }
    EXPECT_EQ(unowned, c.paddingBytes);
}

TEST_P(FieldTables, OfferedFieldsHaveRangesAndChoicesNameEveryValue) {
    for (int32_t i = 0; i < GetParam().table.count; ++i) {
        const SettingsField& field = GetParam().table.fields[i];
        if (field.control == FieldControl::None) continue;
        EXPECT_LT(field.positions.minimum, field.positions.maximum) << field.name;
        ASSERT_NE(field.label, nullptr);
        EXPECT_STRNE(field.label, "") << field.name;
        const int32_t values = field.positions.maximum - field.positions.minimum + 1;
        if (field.control == FieldControl::Choice) {
            EXPECT_EQ(ValueNameCount(field), values) << field.name;
            ASSERT_NE(field.valueLabels, nullptr) << field.name;
            for (int32_t v = 0; v < values; ++v) {
                // Kdenlive separates the shown names with commas.
                EXPECT_EQ(std::string(field.valueLabels[v]).find(','), std::string::npos);
                int32_t value = -99;
                EXPECT_TRUE(ValueFromName(field, ValueName(field, field.positions.minimum + v), &value));
                EXPECT_EQ(value, field.positions.minimum + v) << field.name;
            }
        } else {
            EXPECT_EQ(field.valueNames, nullptr) << field.name;
        }
    }
}

// Every position survives the trip to 0..1 and back, as Kdenlive and GStreamer store it; so
// does the double a host keeps (a float in GStreamer's controller).
TEST_P(FieldTables, EveryPositionMapsToItselfThroughZeroToOne) {
    for (int32_t i = 0; i < GetParam().table.count; ++i) {
        const SettingsField& field = GetParam().table.fields[i];
        if (field.control == FieldControl::None) continue;
        for (int32_t p = field.positions.minimum; p <= field.positions.maximum; ++p) {
            const double value = PositionToParam(field, p);
            ASSERT_GE(value, 0.0);
            ASSERT_LE(value, 1.0);
            ASSERT_EQ(ParamToPosition(field, value), p) << field.name;
            ASSERT_EQ(ParamToPosition(field, static_cast<float>(value)), p) << field.name;
            std::vector<uint8_t> record(256, 0);
            WritePosition(field, p, record.data());
            ASSERT_EQ(ReadPosition(field, record.data()), p) << field.name;
            // The number the dialog shows, as melt passes it through: 24 columns, impact 50.
            const double shown = field.showsValue ? PositionValue(field, p) : p;
            if (shown < 0 || shown > 1) {
                ASSERT_EQ(ParamToPosition(field, shown), p) << field.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, FieldTables,
    ::testing::Values(TableCase{"Cuboids", CuboidsFields(), sizeof(CuboidsSettings), 0},
                      TableCase{"Marbles", MarblesFields(), sizeof(MarblesSettings), 6}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The rotation pattern's tooltip lists the turns the boxes really make.
TEST(FieldNotes, RotationPatternNoteListsThePatternsTurns) {
    const SettingsField* field = FindField(CuboidsFields(), "rotationPattern");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->note, nullptr);
    for (int32_t i = 0; i < kRotationPatternCount; ++i) {
        const RotationPattern& turn = kRotationPatterns[i];
        const std::string entry = "#" + std::to_string(i) + " " + std::to_string(turn.x) + "/" +
                                  std::to_string(turn.y) + "/" + std::to_string(turn.z);
        EXPECT_NE(std::string(field->note).find(entry), std::string::npos) << entry;
    }
}

TEST(PresetNames, AreTheStringListsInPresetOrder) {
    EXPECT_STREQ(CuboidsPresetName(0), "big block");
    EXPECT_STREQ(CuboidsPresetName(kCuboidsPresetCount - 1), "weird slices 3");
    EXPECT_EQ(CuboidsPresetName(kCuboidsPresetCount), nullptr);
    EXPECT_STREQ(MarblesPresetName(0), "Tub Sample");
    EXPECT_STREQ(MarblesPresetName(1), "Board Sample");
    EXPECT_EQ(MarblesPresetName(-1), nullptr);
}

}  // namespace
