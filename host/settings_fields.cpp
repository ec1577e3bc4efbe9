/*
 * Describes fields of the Cuboids and Marbles settings records in constant tables (byte offset,
 * storage type, range, value names) and uses those rows to read and write raw record bytes as
 * text. A caller picks a table with SettingsFields, finds a row with FindField, and hands it with
 * the record to SetField or FormatField. The row is all these two know about the record, so a
 * wrong offset or type would touch neighbouring bytes. They are not told the record's size: the
 * caller must supply one long enough for the row.
 */
#include "settings_fields.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cuboids/cuboids_settings.h"
#include "cuboids/rotation_patterns.h"
#include "marbles/marbles_settings.h"

namespace {

// Bounds for rows with ranged false. SetField and FormatRange test ranged first, so the zeros are
// neither compared nor printed; taken as a real range, 0..0 would reject every value but 0.
constexpr double kNoLow = 0, kNoHigh = 0;

// A whole-number field offers the dialog's slider positions; a fraction field those
// positions x 0.01.
#define CUBOIDS_WHOLE(name, type, positions)                                             \
    {#name, offsetof(CuboidsSettings, name), FieldType::type, true, (positions).minimum, \
     (positions).maximum, nullptr}
#define CUBOIDS_FRACTION(name, positions)                                                 \
    {#name, offsetof(CuboidsSettings, name), FieldType::Float32, true,                   \
     (positions).minimum * 0.01, (positions).maximum * 0.01, nullptr}
// type is a bare enumerator name placed after FieldType:: and must match the member's width: a
// UInt8 row moves one byte, an Int32 row four.
#define MARBLES_WHOLE(name, type, positions)                                             \
    {#name, offsetof(MarblesSettings, name), FieldType::type, true, (positions).minimum, \
     (positions).maximum, nullptr}
#define MARBLES_FRACTION(name, positions)                                                 \
    {#name, offsetof(MarblesSettings, name), FieldType::Float32, true,                   \
     (positions).minimum * 0.01, (positions).maximum * 0.01, nullptr}
// A vector component becomes a field of its own: lightPos1 with y is named "lightPos1.y" and lies
// at the vector's offset plus that of y inside Vector3.
#define MARBLES_VECTOR(name, axis)                                                      \
    {#name "." #axis, offsetof(MarblesSettings, name) + offsetof(Vector3, axis),       \
     FieldType::Float32, false, kNoLow, kNoHigh, nullptr}

constexpr PositionRange kChoice{0, 1};  // a radio pair: 0 or 1

// Value names stand in value order from low upwards without gaps, because a name's place in the
// string is its only link to a number. Reordering them changes what a typed name stores.
const SettingsField kCuboidsFields[] = {
    CUBOIDS_FRACTION(impact, kCuboidsFractionPositions),
    CUBOIDS_WHOLE(gloss, Int32, kCuboidsGlossPositions),
    CUBOIDS_WHOLE(columns, Int32, kCuboidsCellPositions),
    CUBOIDS_WHOLE(rows, Int32, kCuboidsCellPositions),
    CUBOIDS_FRACTION(duration, kCuboidsFractionPositions),
    CUBOIDS_FRACTION(zMove, kCuboidsFractionPositions),
    {"direction", offsetof(CuboidsSettings, direction), FieldType::Int32, true,
     DirectionLeftRight, DirectionOutward, "DLR DRL DTB DBT DIN DOUT"},
    CUBOIDS_WHOLE(fixedRotation, Int32, kChoice),
    {"rotationPattern", offsetof(CuboidsSettings, rotationPattern), FieldType::Int32, true, 0,
     kRotationPatternCount - 1, nullptr},
    // Not shown by the dialog; the presets always write 0.
    {"outline", offsetof(CuboidsSettings, outline), FieldType::Int32, false, kNoLow, kNoHigh,
     nullptr},
};

const SettingsField kMarblesFields[] = {
    MARBLES_FRACTION(size, kMarblesSizePositions),
    MARBLES_FRACTION(colorHue, kMarblesHuePositions),
    MARBLES_FRACTION(transpStart, kMarblesFractionPositions),
    MARBLES_FRACTION(transpEnd, kMarblesFractionPositions),
    MARBLES_FRACTION(shadeImpact, kMarblesFractionPositions),
    MARBLES_WHOLE(shadeGloss, Int32, kMarblesGlossPositions),
    MARBLES_WHOLE(viewerToSurface, UInt8, kChoice),
    {"motion", offsetof(MarblesSettings, motion), FieldType::Int32, true, MotionBoard,
     MotionRandom, "board distance random"},
    MARBLES_WHOLE(distanceOutIn, UInt8, kChoice),
    MARBLES_WHOLE(relRotateX, Int32, kMarblesDegreePositions),
    MARBLES_WHOLE(relRotateY, Int32, kMarblesDegreePositions),
    MARBLES_WHOLE(relRotateZ, Int32, kMarblesDegreePositions),
    MARBLES_FRACTION(timeXFade, kMarblesFractionPositions),
    MARBLES_FRACTION(timeStatic, kMarblesFractionPositions),
    MARBLES_FRACTION(timeMove, kMarblesFractionPositions),
    {"lightMode", offsetof(MarblesSettings, lightMode), FieldType::Int32, true, LightFixed,
     LightRotation, "fixed linear rotation"},
    MARBLES_VECTOR(lightPos1, x),
    MARBLES_VECTOR(lightPos1, y),
    MARBLES_VECTOR(lightPos1, z),
    MARBLES_VECTOR(lightPos2, x),
    MARBLES_VECTOR(lightPos2, y),
    MARBLES_VECTOR(lightPos2, z),
    MARBLES_WHOLE(lightRotateX, Int32, kMarblesDegreePositions),
    MARBLES_WHOLE(lightRotateY, Int32, kMarblesDegreePositions),
    MARBLES_WHOLE(lightRotateZ, Int32, kMarblesDegreePositions),
    // Set by the presets only.
    {"lightColour", offsetof(MarblesSettings, lightColour), FieldType::Colour, false, kNoLow,
     kNoHigh, nullptr},
    {"eyeDistance", offsetof(MarblesSettings, eyeDistance), FieldType::UInt32, false, kNoLow,
     kNoHigh, nullptr},
};

#undef CUBOIDS_WHOLE
#undef CUBOIDS_FRACTION
#undef MARBLES_WHOLE
#undef MARBLES_FRACTION
#undef MARBLES_VECTOR

// The value names as a list; value i has name names[i - low].
std::vector<std::string> ValueNames(const SettingsField& field) {
    // Splits at whitespace, so a value name cannot contain a space. A row without names gives an
    // empty list, and its values are then handled as plain numbers.
    std::vector<std::string> names;
    if (field.valueNames == nullptr) return names;
    std::istringstream words(field.valueNames);
    for (std::string word; words >> word;) names.push_back(word);
    return names;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and a plain char above 127 can
        // be negative, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The shortest decimal text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[64];
    // Nine significant digits identify any finite float, so the loop ends with a text that reads
    // back; 0.7 already passes at one digit. A not-a-number never equals itself, so it runs
    // through all nine rounds and keeps the last text.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        // Plain notation for ordinary magnitudes: 10 is "10", not "1e+01".
        const double magnitude = std::fabs(static_cast<double>(value));
        // %g turns to an exponent when the digits asked for do not reach the units place: 10 gives
        // "1e+01" at one digit and is refused, then "10" at two. From 1e9 upwards nine digits may
        // be too few, and far below 1 %g uses an exponent at any precision, so there it is
        // accepted.
        const bool plain = std::strchr(buffer, 'e') == nullptr || magnitude < 1e-4 || magnitude >= 1e9;
        if (std::strtof(buffer, nullptr) == value && plain) break;
    }
    return buffer;
}

bool ParseWhole(const std::string& text, int64_t* value) {
    // In an empty text strtoll converts nothing and leaves end on the terminator, which would pass
    // the test below as a 0.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    char* end = nullptr;
    // Base 0 goes by the prefix: the "0x00FFFFFF" form written for colours reads back, and a
    // leading zero means octal, so "010" is 8.
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

// Overflow is not an error here: "1e99" becomes infinity, and "inf" and "nan" parse as well. For a
// ranged field SetField then answers OutOfRange.
bool ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    return *end == '\0';
}

}  // namespace

// The table points at the constant arrays above, so rows found in it stay valid for the whole run.
// Other gives a count of 0, in which FindField finds nothing.
FieldTable SettingsFields(EffectKind kind) {
    switch (kind) {
        case EffectKind::Cuboids:
            return {kCuboidsFields, static_cast<int32_t>(std::size(kCuboidsFields))};
        case EffectKind::Marbles:
            return {kMarblesFields, static_cast<int32_t>(std::size(kMarblesFields))};
        case EffectKind::Other: break;
    }
    return {nullptr, 0};
}

// Field names must match exactly, including case, unlike the value names in SetField.
const SettingsField* FindField(FieldTable table, const std::string& name) {
    for (int32_t i = 0; i < table.count; ++i) {
        if (name == table.fields[i].name) return &table.fields[i];
    }
    return nullptr;
}

std::string FormatField(const SettingsField& field, const uint8_t* record) {
    const uint8_t* at = record + field.offset;
    char buffer[64];
    switch (field.type) {
        case FieldType::Float32: {
            float value;
            // Copied rather than read through a cast pointer, since the record is a byte array
            // with no promise of alignment.
            std::memcpy(&value, at, sizeof value);
            return FloatText(value);
        }
        case FieldType::Int32: {
            int32_t value;
            std::memcpy(&value, at, sizeof value);
            std::string text = std::to_string(value);
            const std::vector<std::string> names = ValueNames(field);
            // Reverses the name lookup in SetField: if low is 1, a stored 6 gives slot 5, the
            // sixth name. Subtracting in 64 bits keeps an extreme int32 from overflowing, and a
            // value without a name prints as a bare number.
            const int64_t slot = static_cast<int64_t>(value) - static_cast<int64_t>(field.low);
            if (slot >= 0 && slot < static_cast<int64_t>(names.size())) {
                text += " (" + names[static_cast<size_t>(slot)] + ")";
            }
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
    if (!field.ranged) return "";
    char buffer[64];
    // %g rounds to six significant digits, which hides the tiny error of a position times 0.01: 7
    // x 0.01 prints as 0.07.
    std::snprintf(buffer, sizeof buffer, "%g..%g", field.low, field.high);
    return buffer;
}

// Parses, stores, then checks the range. The Invalid returns all come before the copy into the
// record, while OutOfRange is found after it, which leaves the caller to decide whether the value
// may stay.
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
        bool named = false;
        const std::vector<std::string> names = ValueNames(field);
        // Names are tried before numbers. The name at index i stands for low + i, so "random" for
        // motion, at index 2, stores low + 2.
        for (size_t i = 0; i < names.size() && !named; ++i) {
            if (SameTextIgnoringCase(text, names[i])) {
                value = static_cast<int64_t>(field.low) + static_cast<int64_t>(i);
                named = true;
            }
        }
        if (!named && !ParseWhole(text, &value)) return FieldParse::Invalid;
        switch (field.type) {
            case FieldType::Int32: {
                if (value < INT32_MIN || value > INT32_MAX) return FieldParse::Invalid;
                const int32_t stored = static_cast<int32_t>(value);
                std::memcpy(at, &stored, sizeof stored);
                break;
            }
            case FieldType::UInt8:
                // The 64-bit value is checked before it is narrowed: 300 is refused here, where
                // the cast alone would store 44.
                if (value < 0 || value > UINT8_MAX) return FieldParse::Invalid;
                *at = static_cast<uint8_t>(value);
                break;
            case FieldType::UInt32:
            case FieldType::Colour: {
                // A negative number is refused instead of wrapping; -1 would otherwise be stored
                // as 0xFFFFFFFF.
                if (value < 0 || value > UINT32_MAX) return FieldParse::Invalid;
                const uint32_t stored = static_cast<uint32_t>(value);
                std::memcpy(at, &stored, sizeof stored);
                break;
            }
            // Not reached: the outer if has already taken Float32.
            case FieldType::Float32: break;
        }
        // Exact, since a value that got this far fits in 32 bits and a double holds 53.
        number = static_cast<double>(value);
    }
    // Float fields compare with the range's float values (0.01 is stored as 0.0099999998). A
    // not-a-number compares false both ways and so counts as outside the range.
    const bool isFloat = field.type == FieldType::Float32;
    const double low = isFloat ? static_cast<float>(field.low) : field.low;
    const double high = isFloat ? static_cast<float>(field.high) : field.high;
    if (field.ranged && !(number >= low && number <= high)) return FieldParse::OutOfRange;
    return FieldParse::Ok;
}
