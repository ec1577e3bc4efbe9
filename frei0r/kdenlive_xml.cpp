// frei0r_kdenlive_xml NAME OUTPUT: writes the Kdenlive description of the frei0r plug-in NAME
// (morvak_cuboids or morvak_marbles), made from the effect's settings table and the plug-in's
// own parameter list and defaults, so that Kdenlive lists it as a composition with the
// options dialog's controls.
//
// Kdenlive shows a double parameter as stored value x factor. Where the dialog's range starts
// at 0 or above, that is the dialog's own number; a range that starts below 0 (the rotations,
// the light positions) is shown shifted up to start at 0, and its caption says so. Each
// control's tooltip tells its meaning and unit.
//
// The ramp: MLT writes an animated property back in absolute times once it has drawn a frame
// with it, so a saved "0=0;-1=1" progress becomes "0=0;49=1" and a composition shortened
// afterwards stops half-way. The description therefore gives the plug-in a fixed, plain
// "framesPer1000s" of 00:16:40.000, and MLT hands it the composition's in and out points and
// the frame's time on every frame: the progress is MLT's own position of the frame in the
// composition, whatever its length (see frei0r_params.h). A project saved with an absolute
// progress by an earlier description gets the rate when Kdenlive opens it, and its progress is
// read no more.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/effect_registry.h"
#include "frei0r_effect.h"
#include "frei0r_params.h"

namespace {

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// "a;b;c" from the space-separated value names.
std::string ParamList(const SettingsField& field) {
    std::string list;
    for (int32_t i = 0; i < ValueNameCount(field); ++i) {
        list += (i ? ";" : "") + ValueName(field, field.positions.minimum + i);
    }
    return list;
}

// Kdenlive separates the shown names with commas.
bool DisplayList(const SettingsField& field, std::string* list) {
    for (int32_t i = 0; i < ValueNameCount(field); ++i) {
        const char* label = field.valueLabels[i];
        if (std::strchr(label, ',') != nullptr) return false;
        *list += (i ? "," : "") + std::string(label);
    }
    return true;
}

// The tooltip line of a parameter.
std::string Comment(const ParamDescription& param) {
    return "        <comment>" + Escape(param.explanation) + "</comment>\n";
}

// The unit Kdenlive shows after a slider's number: % for the dialog's percent sliders.
std::string Suffix(const SettingsField& field) {
    return field.scale == FieldScale::Percent && !field.showsValue ? " suffix=\"%\"" : "";
}

bool WriteField(const Frei0rEffect& effect, ParamState& state, int32_t index,
                const ParamDescription& param, FILE* out) {
    const SettingsField& field = *param.field;
    const std::string name = Escape(param.name);
    if (param.type == ParamType::String) {
        const char* value = nullptr;
        GetParam(effect, state, index, &value);
        std::string display;
        if (!DisplayList(field, &display)) return false;
        std::fprintf(out,
                     "    <parameter type=\"list\" name=\"%s\" default=\"%s\" paramlist=\"%s\">\n"
                     "        <paramlistdisplay>%s</paramlistdisplay>\n"
                     "        <name>%s</name>\n%s    </parameter>\n",
                     name.c_str(), Escape(value).c_str(), Escape(ParamList(field)).c_str(),
                     Escape(display).c_str(), Escape(field.label).c_str(), Comment(param).c_str());
        return true;
    }
    double value = 0;
    GetParam(effect, state, index, &value);
    if (param.type == ParamType::Bool) {
        std::fprintf(out,
                     "    <parameter type=\"bool\" name=\"%s\" default=\"%d\">\n"
                     "        <name>%s</name>\n%s    </parameter>\n",
                     name.c_str(), value != 0 ? 1 : 0, Escape(field.label).c_str(),
                     Comment(param).c_str());
        return true;
    }
    const int32_t low = SpanLow(field), high = SpanHigh(field);
    const double unit = field.showsValue ? PositionValue(field, 1) : 1.0;
    std::string label = field.label;
    double shownMin = field.positions.minimum * unit, shownMax = field.positions.maximum * unit;
    if (low < 0) {
        label += " (" + Number(-low * unit) + " means 0)";
        shownMin = 0;
        shownMax = (high - low) * unit;
    }
    std::fprintf(out,
                 "    <parameter type=\"constant\" name=\"%s\" default=\"%s\" min=\"%s\" "
                 "max=\"%s\" factor=\"%s\" decimals=\"%d\"%s>\n"
                 "        <name>%s</name>\n%s    </parameter>\n",
                 name.c_str(), Number(value).c_str(), Number(shownMin).c_str(),
                 Number(shownMax).c_str(), Number((high - low) * unit).c_str(),
                 field.showsValue ? 2 : 0, Suffix(field).c_str(), Escape(label).c_str(),
                 Comment(param).c_str());
    return true;
}

bool WriteDescription(const Frei0rEffect& effect, FILE* out) {
    ParamState state = DefaultParamState(effect);
    const std::string tag = "frei0r." + Frei0rName(effect);
    std::fprintf(out,
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE kpartgui>\n"
                 "<!-- Made by frei0r_kdenlive_xml from the effect's settings table. -->\n"
                 "<transition tag=\"%s\" id=\"%s\">\n"
                 "    <name>%s</name>\n    <description>%s</description>\n"
                 "    <author>Morvak</author>\n",
                 tag.c_str(), tag.c_str(), Escape(effect.displayName).c_str(),
                 Escape(effect.explanation).c_str());
    for (int32_t index = 0; index < ParamCount(effect); ++index) {
        ParamDescription param;
        DescribeParam(effect, index, &param);
        switch (param.kind) {
            case ParamKind::Progress:
                break;  // drawn from MLT's position of the frame instead
            case ParamKind::Rate:
                std::fprintf(out,
                             "    <parameter type=\"fixed\" name=\"%s\" value=\"%s\" "
                             "default=\"%s\"/>\n",
                             param.name, kClockRate, kClockRate);
                break;
            case ParamKind::In:
            case ParamKind::Out:
                break;  // MLT sets them from the composition; the progress follows from them
            case ParamKind::Reverse:
                std::fprintf(out,
                             "    <parameter type=\"bool\" name=\"%s\" default=\"0\">\n"
                             "        <name>Reverse</name>\n%s    </parameter>\n",
                             param.name, Comment(param).c_str());
                break;
            case ParamKind::Preset: {
                std::string list = kCustomPreset, display = "Settings below";
                for (int32_t i = 0; i < effect.presetCount; ++i) {
                    if (std::strchr(effect.presetName(i), ',') != nullptr) return false;
                    list += std::string(";") + effect.presetName(i);
                    display += std::string(",") + effect.presetName(i);
                }
                std::fprintf(out,
                             "    <parameter type=\"list\" name=\"%s\" default=\"%s\" "
                             "paramlist=\"%s\">\n"
                             "        <paramlistdisplay>%s</paramlistdisplay>\n"
                             "        <name>Preset</name>\n%s    </parameter>\n",
                             param.name, kCustomPreset, Escape(list).c_str(),
                             Escape(display).c_str(), Comment(param).c_str());
                break;
            }
            case ParamKind::Field:
                if (!WriteField(effect, state, index, param, out)) return false;
                break;
        }
    }
    std::fprintf(out, "</transition>\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME OUTPUT.xml\n", argv[0]);
        return 2;
    }
    const EffectDescriptor* effect = nullptr;
    for (const EffectDescriptor* known : RegisteredEffects()) {
        if (argv[1] == Frei0rName(*known)) effect = known;
    }
    if (effect == nullptr) {
        std::fprintf(stderr, "%s: no such effect\n", argv[1]);
        return 2;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = WriteDescription(*effect, out);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "%s: could not write the description\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
