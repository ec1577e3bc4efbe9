// vfxhost info: what the plug-in reports through its exports, and what the host knows of its
// settings record and presets.
#include <cstdio>

#include "commands.h"
#include "host_error.h"
#include "run_setup.h"
#include "core/settings_text.h"
#include "effect_settings.h"

namespace {

// Without a field table for the effect the record is dumped as hex bytes; with one, each field
// gets a line, and a field with an empty range prints nothing in the last column.
void PrintRecord(const EffectIdentity& identity, const std::vector<uint8_t>& record) {
    const FieldTable table = SettingsFields(identity.effect);
    if (table.count == 0) {
        std::printf("  ");
        for (size_t i = 0; i < record.size(); ++i) {
            // The line breaks after each sixteenth byte: at i = 15, (15 + 1) % 16 is 0, so byte 16
            // starts a new indented line.
            std::printf("%02X%s", record[i], (i + 1) % 16 == 0 ? "\n  " : " ");
        }
        std::printf("\n");
        return;
    }
    for (int32_t i = 0; i < table.count; ++i) {
        const SettingsField& field = table.fields[i];
        const std::string range = FormatRange(field);
        // FormatField gets a bare pointer without a length, so the record must reach as far as the
        // table's fields do.
        std::printf("  %3u  %-16s %-12s %s\n", field.offset, field.name,
                    FormatField(field, record.data()).c_str(),
                    range.empty() ? "" : ("dialog " + range).c_str());
    }
}

}  // namespace

int RunInfo(const CommandLine& line) {
    // FailUsage throws, so inputs[0] exists from here on.
    if (line.inputs.size() != 1) FailUsage("info takes one plug-in (a path or an effect name)");
    LoadedEffect effect;
    LoadEffect(effect, line.inputs[0], line);
    const EffectInfo& info = effect.info;
    std::printf("plug-in      %s\n", effect.plugin.path.c_str());
    std::printf("makerName    %s\n", info.makerName);
    std::printf("effectKey    %s\n", info.effectKey);
    std::printf("effectName   %s\n", info.effectName);
    std::printf("words       ");
    // Each label is the word's byte offset: i = 0 prints 196 and i = 6 prints 196 + 24 = 220.
    for (int i = 0; i < 7; ++i) std::printf(" %d:%u", 196 + 4 * i, info.words196[i]);
    std::printf(" 248:%u 256:%u 260:%u 264:%u\n", info.word248, info.word256, info.settingsSpan,
                info.word264);
    std::printf("settings     %u bytes\n", effect.identity.settingsSize);

    // The export is handed only a pointer, so the buffer has its full size beforehand; bytes the
    // plug-in leaves untouched print as zero.
    std::vector<uint8_t> defaults(effect.identity.settingsSize, 0);
    effect.plugin.getDefault(defaults.data());
    std::printf("\ndefault record (vxDLLGetDefault), offset name value:\n");
    PrintRecord(effect.identity, defaults);

    const int32_t presets = PresetCount(effect.identity.effect);
    if (presets > 0) std::printf("\npresets:\n");
    for (int32_t index = 0; index < presets; ++index) {
        std::printf("  %d  %s\n", index, PresetName(effect.identity.effect, index).c_str());
    }
    const SettingsOptions& options = line.settings;
    // Shown only when a file, a preset or a single field was given.
    if (!options.file.empty() || !options.preset.empty() || !options.sets.empty()) {
        std::printf("\nrecord from the settings options:\n");
        PrintRecord(effect.identity, effect.settings);
    }
    return 0;
}
