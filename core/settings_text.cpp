/*
 * Converts record fields to text, parses text back into them, and looks up presets by name.
 * Formatting copies the bytes out by the field's type. Parsing a non-float field tries its value
 * names first and then a number; the result must fit the type, is stored, and is compared with the
 * dialog's range last. Names, positions and ranges come from the settings_field.h functions,
 * number text from the private helpers here.
 */
#include "settings_text.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text_compare.h"

namespace {

// The dialog's range in stored units.
double RangeLow(const SettingsField& field) { return PositionValue(field, field.positions.minimum); }
double RangeHigh(const SettingsField& field) { return PositionValue(field, field.positions.maximum); }

// The shortest decimal text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[64];
    // Nine significant digits identify any finite float, so the last round reads back equal even
    // when no shorter text does. For 10, precision 1 gives "1e+01", equal but not plain, and
    // precision 2 gives "10". Not-a-number never compares equal and leaves with the text of the
    // last round.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        // Plain notation for ordinary magnitudes: 10 is "10", not "1e+01".
        const double magnitude = std::fabs(static_cast<double>(value));
        const bool plain = std::strchr(buffer, 'e') == nullptr || magnitude < 1e-4 || magnitude >= 1e9;
        if (std::strtof(buffer, nullptr) == value && plain) break;
    }
    return buffer;
}

bool ParseWhole(const std::string& text, int64_t* value) {
    // Without this test empty text would pass as 0, since end would already stand at the
    // terminator.
    if (text.empty()) return false;
    // strtoll reports overflow through errno but does not clear it on success.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the text choose its base: "0x10" is 16 and "010" is 8.
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

bool ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    // Leftover characters fail the parse; a number too large for a float becomes infinity and
    // passes.
    return *end == '\0';
}

}  // namespace

std::string FormatField(const SettingsField& field, const uint8_t* record) {
    const uint8_t* at = record + field.offset;
    char buffer[64];
    switch (field.type) {
        case FieldType::Float32: {
            float value;
            std::memcpy(&value, at, sizeof value);
            return FloatText(value);
        }
        case FieldType::Int32: {
            int32_t value;
            std::memcpy(&value, at, sizeof value);
            std::string text = std::to_string(value);
            // Int32 is the one type shown with a value name.
            const std::string name = ValueName(field, value);
            if (!name.empty()) text += " (" + name + ")";
            return text;
        }
        case FieldType::UInt8: return std::to_string(*at);
        case FieldType::UInt32: {
            uint32_t value;
            std::memcpy(&value, at, sizeof value);
            return std::to_string(value);
        }
        case FieldType::Colour: {
            uint32_t value;
            std::memcpy(&value, at, sizeof value);
            std::snprintf(buffer, sizeof buffer, "0x%08" PRIX32, value);
            return buffer;
        }
    }
    return "";
}

std::string FormatRange(const SettingsField& field) {
    // A Number field has positions too, but the dialog does not limit it to them.
    if (!FieldHasRange(field)) return "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g..%g", RangeLow(field), RangeHigh(field));
    return buffer;
}

// Each Invalid return comes before the write, which keeps the old value in the record. The range
// is compared only after the write, so a caller that refuses OutOfRange must restore the field
// itself.
FieldParse SetField(const SettingsField& field, const std::string& text, uint8_t* record) {
    uint8_t* at = record + field.offset;
    double number = 0;
    if (field.type == FieldType::Float32) {
        float value;
        if (!ParseFloat(text, &value)) return FieldParse::Invalid;
        std::memcpy(at, &value, sizeof value);
        number = value;
    } else {
        int64_t value = 0;
        int32_t named = 0;
        // Names take precedence; other text falls through to ParseWhole.
        if (ValueFromName(field, text, &named)) {
            value = named;
        } else if (!ParseWhole(text, &value)) {
            return FieldParse::Invalid;
        }
        switch (field.type) {
            case FieldType::Int32: {
                if (value < INT32_MIN || value > INT32_MAX) return FieldParse::Invalid;
                const int32_t stored = static_cast<int32_t>(value);
                std::memcpy(at, &stored, sizeof stored);
                break;
            }
            case FieldType::UInt8:
                if (value < 0 || value > UINT8_MAX) return FieldParse::Invalid;
                *at = static_cast<uint8_t>(value);
                break;
            case FieldType::UInt32:
            case FieldType::Colour: {
                // The 64-bit value lets 0xFFFFFFFF through and refuses -1 instead of wrapping it.
                if (value < 0 || value > UINT32_MAX) return FieldParse::Invalid;
                const uint32_t stored = static_cast<uint32_t>(value);
                std::memcpy(at, &stored, sizeof stored);
                break;
            }
            case FieldType::Float32: break;
        }
        number = static_cast<double>(value);
    }
    // Float fields compare with the range's float values (0.01 is stored as 0.0099999998). A
    // not-a-number compares false both ways and so counts as outside the range.
    const bool isFloat = field.type == FieldType::Float32;
    const double low = isFloat ? static_cast<float>(RangeLow(field)) : RangeLow(field);
    const double high = isFloat ? static_cast<float>(RangeHigh(field)) : RangeHigh(field);
    if (FieldHasRange(field) && !(number >= low && number <= high)) return FieldParse::OutOfRange;
    return FieldParse::Ok;
}

// The name is written once here, and the preset hints name it.
#define CUSTOM_PRESET_NAME "custom"
#define PRESET_BY_NAME "A preset by name, or " CUSTOM_PRESET_NAME
// The extern declarations in settings_text.h give these constants external linkage; a const at
// namespace scope would otherwise be private to this file.
const char* const kCustomPreset = CUSTOM_PRESET_NAME;
const char* const kPresetHintOverridden =
    PRESET_BY_NAME "; controls moved from their starting values override the preset";
const char* const kPresetHintSettingsBelow = PRESET_BY_NAME " for the settings below";
#undef PRESET_BY_NAME
#undef CUSTOM_PRESET_NAME

// The lowest matching index wins. kCustomPreset gets no special treatment: it gives -1 unless a
// preset bears that name.
int32_t FindPresetByName(const EffectDescriptor& effect, const std::string& text) {
    for (int32_t index = 0; index < effect.presetCount; ++index) {
        if (SameTextIgnoringCase(text, effect.presetName(index))) return index;
    }
    return -1;
}
