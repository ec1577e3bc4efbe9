/*
 * Reads and writes single fields of a raw settings record as a table describes them. A field's
 * offset finds the bytes, its type picks the C++ type they are copied as, and its scale decides
 * between whole numbers and hundredths. Value names are numbered upwards from positions.minimum.
 * The record passed in must be large enough for the field's offset and type.
 */
#include "settings_field.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "numeric.h"
#include "percent.h"
#include "text_compare.h"

namespace {

// Splits valueNames at white space afresh on each call; a null list gives no names.
std::vector<std::string> Names(const SettingsField& field) {
    std::vector<std::string> names;
    if (field.valueNames == nullptr) return names;
    std::istringstream words(field.valueNames);
    for (std::string word; words >> word;) names.push_back(word);
    return names;
}

}  // namespace

// Compares with regard to case. The result points into the table's own array and is valid as long
// as that array is.
const SettingsField* FindField(FieldTable table, const std::string& name) {
    for (int32_t i = 0; i < table.count; ++i) {
        if (name == table.fields[i].name) return &table.fields[i];
    }
    return nullptr;
}

bool FieldHasRange(const SettingsField& field) {
    return field.control == FieldControl::Slider || field.control == FieldControl::Choice ||
           field.control == FieldControl::Switch;
}

// Computes in double, so position 1 gives 0.01 here, while WritePosition stores the float
// 0.00999999978.
double PositionValue(const SettingsField& field, int32_t position) {
    return field.scale == FieldScale::Percent ? static_cast<double>(position) * 0.01
                                              : static_cast<double>(position);
}

int32_t ReadPosition(const SettingsField& field, const uint8_t* record) {
    const uint8_t* at = record + field.offset;
    switch (field.type) {
        case FieldType::Float32: {
            float value;
            std::memcpy(&value, at, sizeof value);
            // A stored 0.7 reads as 70 under Percent; a stored 2.9 reads as 2 under Whole.
            return field.scale == FieldScale::Percent ? FractionToPercent(value)
                                                      : TruncToInt32(value);
        }
        case FieldType::Int32: {
            int32_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case FieldType::UInt8: return *at;
        case FieldType::UInt32:
        case FieldType::Colour: {
            uint32_t value;
            std::memcpy(&value, at, sizeof value);
            // Saturates, so that 0xFFFFFFFF reads as 2147483647 and not as a negative position.
            return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
        }
    }
    return 0;
}

void WritePosition(const SettingsField& field, int32_t position, uint8_t* record) {
    uint8_t* at = record + field.offset;
    switch (field.type) {
        case FieldType::Float32: {
            const float value = field.scale == FieldScale::Percent
                                    ? PercentToFraction(position)
                                    : static_cast<float>(position);
            std::memcpy(at, &value, sizeof value);
            break;
        }
        case FieldType::Int32: std::memcpy(at, &position, sizeof position); break;
        // Keeps only the low eight bits: 256 would store 0.
        case FieldType::UInt8: *at = static_cast<uint8_t>(position); break;
        case FieldType::UInt32:
        case FieldType::Colour: {
            const uint32_t value = static_cast<uint32_t>(position);
            std::memcpy(at, &value, sizeof value);
            break;
        }
    }
}

int32_t ValueNameCount(const SettingsField& field) {
    return static_cast<int32_t>(Names(field).size());
}

std::string ValueName(const SettingsField& field, int64_t value) {
    const std::vector<std::string> names = Names(field);
    // In 64 bits the subtraction cannot overflow for any 32-bit value. With minimum 1, value 2
    // takes slot 1, the second name.
    const int64_t slot = value - static_cast<int64_t>(field.positions.minimum);
    if (slot < 0 || slot >= static_cast<int64_t>(names.size())) return "";
    return names[static_cast<size_t>(slot)];
}

// The first matching name wins, and value is left untouched when none matches.
bool ValueFromName(const SettingsField& field, const std::string& text, int32_t* value) {
    const std::vector<std::string> names = Names(field);
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameTextIgnoringCase(text, names[i])) {
            *value = field.positions.minimum + static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}
