// A field's value as text and back: the text shown is the shortest %g form that reads back as
// the same float (plain between 1e-4 and 1e9), and the text accepted is what strtof and
// strtoll take (spaces before, a '+', hexadecimal, "inf"). Shortest round-trip formatters and
// from_chars differ on exactly these cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "core/settings_text.h"

namespace {

SettingsField NumberField(FieldType type) {
    // An edit box without a range of its own, so no value is out of range.
    return SettingsField{"value", "Value", 4, type, FieldControl::Number, {0, 0}, FieldScale::Whole,
                         false, nullptr, nullptr};
}

std::string FloatText(float value) {
    uint8_t record[8] = {};
    std::memcpy(record + 4, &value, sizeof value);
    return FormatField(NumberField(FieldType::Float32), record);
}

struct FloatCase {
    float value;
    const char* text;
};
void PrintTo(const FloatCase& c, std::ostream* out) { *out << c.text; }

class FloatFormat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormat, IsTheShortestPlainText) { EXPECT_EQ(FloatText(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatFormat,
    ::testing::Values(FloatCase{3.0f, "3"}, FloatCase{10.0f, "10"}, FloatCase{0.1f, "0.1"},
                      FloatCase{-0.0f, "-0"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                      // Plain up to 1e9, even where an exponent would be shorter.
                      FloatCase{1e8f, "100000000"}, FloatCase{123456789.0f, "123456792"},
                      FloatCase{16777217.0f, "16777216"}, FloatCase{1e-4f, "0.0001"},
                      // Outside that, %g's own choice.
                      FloatCase{1e-5f, "1e-05"}, FloatCase{1.5e9f, "1.5e+09"},
                      FloatCase{std::numeric_limits<float>::infinity(), "inf"}));

TEST(FloatFormat, ReadsBackAsTheSameBits) {
    const SettingsField field = NumberField(FieldType::Float32);
    uint32_t bits = 0x3F800001u;
    for (int i = 0; i < 2000; ++i) {
        bits = bits * 1664525u + 1013904223u;  // a spread of exponents and mantissas
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnan(value)) continue;
        uint8_t record[8] = {};
        std::memcpy(record + 4, &value, sizeof value);
        const std::string text = FormatField(field, record);
        uint8_t back[8] = {};
        ASSERT_EQ(SetField(field, text, back), FieldParse::Ok) << text;
        EXPECT_EQ(std::memcmp(record, back, sizeof record), 0) << text;
    }
}

struct ParseCase {
    FieldType type;
    const char* text;
    FieldParse result;
    double stored;  // the value stored when parsed
};
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseText, AcceptsWhatTheCLibraryAccepts) {
    const ParseCase& c = GetParam();
    const SettingsField field = NumberField(c.type);
    uint8_t record[8] = {};
    ASSERT_EQ(SetField(field, c.text, record), c.result);
    if (c.result != FieldParse::Ok) return;
    if (c.type == FieldType::Float32) {
        float value;
        std::memcpy(&value, record + 4, sizeof value);
        EXPECT_EQ(value, static_cast<float>(c.stored));
    } else {
        int32_t value;
        std::memcpy(&value, record + 4, sizeof value);
        EXPECT_EQ(value, static_cast<int32_t>(c.stored));
    }
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseText,
    ::testing::Values(ParseCase{FieldType::Float32, " 1.5", FieldParse::Ok, 1.5},
                      ParseCase{FieldType::Float32, "+1.5", FieldParse::Ok, 1.5},
                      ParseCase{FieldType::Float32, "0x1p3", FieldParse::Ok, 8},
                      ParseCase{FieldType::Float32, "-inf", FieldParse::Ok, -kInfinity},
                      ParseCase{FieldType::Float32, "1.5 ", FieldParse::Invalid, 0},
                      ParseCase{FieldType::Float32, "1,5", FieldParse::Invalid, 0},
                      ParseCase{FieldType::Float32, "", FieldParse::Invalid, 0},
                      ParseCase{FieldType::Int32, " 5", FieldParse::Ok, 5},
                      ParseCase{FieldType::Int32, "+5", FieldParse::Ok, 5},
                      ParseCase{FieldType::Int32, "0x10", FieldParse::Ok, 16},
                      ParseCase{FieldType::Int32, "010", FieldParse::Ok, 8},
                      ParseCase{FieldType::Int32, "-7", FieldParse::Ok, -7},
                      ParseCase{FieldType::Int32, "2.5", FieldParse::Invalid, 0},
                      ParseCase{FieldType::Int32, "4294967296", FieldParse::Invalid, 0}));

}  // namespace
