/*
 * Assembles the raw settings bytes for a plug-in run in layers, each written over the one before:
 * a base from a file or from the plug-in, then a preset, then single assignments. ApplySet turns
 * one assignment text into a table row and a value and lets SetField write into the record.
 */
#include "settings_record.h"

#include "host_error.h"
#include "pending_file.h"
#include "core/settings_text.h"
#include "effect_settings.h"

namespace {

void ApplySet(const EffectIdentity& effect, const std::string& assignment,
              std::vector<uint8_t>& record) {
    // Splits at the first '=', so a later one stays in the value. "=5" has an empty name and ends
    // as an unknown field.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        FailUsage("--set " + assignment + ": expected FIELD=VALUE");
    }
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    const FieldTable table = SettingsFields(effect.effect);
    if (table.count == 0) {
        FailUsage("--set " + assignment + ": the host knows no fields of " + effect.name +
                  " settings (use --settings FILE)");
    }
    const SettingsField* field = FindField(table, name);
    if (field == nullptr) {
        std::string known;
        for (int32_t i = 0; i < table.count; ++i) known += std::string(i ? ", " : "") + table.fields[i].name;
        FailUsage("--set: unknown field '" + name + "' of " + effect.name + " (fields: " + known + ")");
    }
    switch (SetField(*field, value, record.data())) {
        case FieldParse::Ok: break;
        // SetField has already stored the value, so only the warning is left to give.
        case FieldParse::OutOfRange:
            Warn(name + "=" + value + " is outside the dialog's range " + FormatRange(*field) +
                 "; used as given");
            break;
        case FieldParse::Invalid: {
            std::string kind = field->type == FieldType::Float32 ? "a number" : "a whole number";
            if (field->type == FieldType::UInt8) kind = "a whole number from 0 to 255";
            if (field->valueNames != nullptr) kind += std::string(" or one of ") + field->valueNames;
            FailUsage("--set " + assignment + ": '" + value + "' is not " + kind);
        }
    }
}

}  // namespace

std::vector<uint8_t> BuildSettings(const PluginLibrary& plugin, const EffectIdentity& effect,
                                   const SettingsOptions& options) {
    // Zeroed at full size first, so bytes that getDefault does not write are 0.
    std::vector<uint8_t> record(effect.settingsSize, 0);
    if (!options.file.empty()) {
        record = ReadWholeFile(options.file);
        // Presets and assignments write at fixed offsets, so a shorter record would let them run
        // past its end.
        if (record.size() != effect.settingsSize) {
            Fail("--settings " + options.file + " holds " + std::to_string(record.size()) +
                 " bytes; a " + effect.name + " settings record has " +
                 std::to_string(effect.settingsSize));
        }
    } else {
        plugin.getDefault(record.data());
    }
    if (!options.preset.empty()) {
        LoadPreset(effect.effect, record, FindPreset(effect.effect, options.preset));
    }
    // Applied in the order given, so of two assignments to one field the later wins.
    for (const std::string& assignment : options.sets) ApplySet(effect, assignment, record);
    return record;
}

// The bytes are saved without a header, so the file can come back through --settings for the same
// effect.
void SaveSettingsIfAsked(const std::vector<uint8_t>& record, const SettingsOptions& options) {
    if (!options.save.empty()) WriteWholeFile(options.save, record);
}
