#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "host_error.h"

namespace {

enum CommandBit : uint32_t { kInfo = 1, kRender = 2, kJoin = 4, kSamples = 8 };

constexpr uint32_t kRun = kRender | kJoin;
constexpr uint32_t kSettings = kInfo | kRender | kJoin;

enum class Value { None, Required, Optional };

struct OptionSpec {
    const char* name;
    char shortName;
    Value value;
    uint32_t commands;
};

constexpr OptionSpec kOptions[] = {
    {"effect", 'e', Value::Required, kRun},
    {"plugins", 0, Value::Required, kSettings},
    {"output", 'o', Value::Required, kRun},
    {"format", 0, Value::Required, kRun},
    {"preset", 'p', Value::Required, kSettings},
    {"set", 's', Value::Required, kSettings},
    {"settings", 0, Value::Required, kSettings},
    {"save-settings", 0, Value::Required, kSettings},
    {"size", 0, Value::Required, kRun | kSamples},
    {"rect", 0, Value::Required, kRun},
    {"half-height", 0, Value::None, kRun},
    {"fields", 0, Value::Optional, kRun},
    {"frames", 'n', Value::Required, kRender},
    {"duration", 'd', Value::Required, kRender},
    {"fps", 0, Value::Required, kRun},
    {"at", 0, Value::Required, kRender},
    {"scale", 0, Value::None, kRun},
    {"threads", 'j', Value::Required, kRun},
    {"timing", 0, Value::None, kRun},
    {"quiet", 'q', Value::None, kRun},
    {"verbose", 'v', Value::None, kRun | kSamples},
    {"overlap", 0, Value::Required, kJoin},
    {"overlap-frames", 0, Value::Required, kJoin},
    {"still", 0, Value::Required, kJoin},
    {"crf", 0, Value::Required, kRun},
    {"speed", 0, Value::Required, kRun},
    {"sheet-columns", 0, Value::Required, kRender},
};

uint32_t CommandBitOf(const std::string& command) {
    if (command == "info") return kInfo;
    if (command == "render") return kRender;
    if (command == "join") return kJoin;
    if (command == "samples") return kSamples;
    return 0;
}

int32_t ParseInt(const std::string& option, const std::string& text, int32_t low, int32_t high) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0) {
        FailUsage("--" + option + ": '" + text + "' is not a whole number");
    }
    if (value < low || value > high) {
        FailUsage("--" + option + ": " + text + " is not within " + std::to_string(low) + ".." +
                  std::to_string(high));
    }
    return static_cast<int32_t>(value);
}

double ParseNumber(const std::string& option, const std::string& text, double low, double high) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) {
        FailUsage("--" + option + ": '" + text + "' is not a number");
    }
    if (value < low || value > high) {
        FailUsage("--" + option + ": " + text + " is not within " + std::to_string(low) + ".." +
                  std::to_string(high));
    }
    return value;
}

// "W" "x" "H" with both in 1..16384.
void ParseSize(const std::string& text, int32_t* width, int32_t* height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) FailUsage("--size: '" + text + "' is not WIDTHxHEIGHT");
    *width = ParseInt("size", text.substr(0, x), 1, 16384);
    *height = ParseInt("size", text.substr(x + 1), 1, 16384);
}

FrameRect ParseRect(const std::string& text) {
    int32_t values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        if ((i < 3) != (comma != std::string::npos)) {
            FailUsage("--rect: '" + text + "' is not X,Y,WIDTH,HEIGHT");
        }
        values[i] = ParseInt("rect", text.substr(start, comma - start), i < 2 ? 0 : 1, 16384);
        start = comma + 1;
    }
    return FrameRect{values[0], values[1], values[2], values[3]};
}

// "25", "29.97" or "30000/1001" as a fraction.
void ParseRate(const std::string& text, int32_t* num, int32_t* den) {
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
        *num = ParseInt("fps", text.substr(0, slash), 1, 1000000);
        *den = ParseInt("fps", text.substr(slash + 1), 1, 1000000);
    } else {
        const double rate = ParseNumber("fps", text, 0.001, 1000);
        *num = static_cast<int32_t>(std::lround(rate * 1000));
        *den = 1000;
    }
    const double rate = static_cast<double>(*num) / *den;
    if (rate > 1000 || rate < 0.001) {
        FailUsage("--fps: " + text + " is not within 0.001..1000");
    }
    const int32_t divisor = std::gcd(*num, *den);
    *num /= divisor;
    *den /= divisor;
}

void Store(CommandLine& line, const std::string& name, const std::string& value) {
    if (name == "effect") line.effect = value;
    else if (name == "plugins") line.pluginFolder = value;
    else if (name == "output") line.output = value;
    else if (name == "format") line.format = value;
    else if (name == "preset") line.settings.preset = value;
    else if (name == "set") line.settings.sets.push_back(value);
    else if (name == "settings") line.settings.file = value;
    else if (name == "save-settings") line.settings.save = value;
    else if (name == "size") ParseSize(value, &line.width, &line.height);
    else if (name == "rect") { line.rect = ParseRect(value); line.rectGiven = true; }
    else if (name == "half-height") line.halfHeight = true;
    else if (name == "fields") {
        if (value.empty() || value == "tff") line.fields = FieldOrder::TopFirst;
        else if (value == "bff") line.fields = FieldOrder::BottomFirst;
        else FailUsage("--fields: '" + value + "' is neither tff (top field first) nor bff");
    }
    else if (name == "frames") line.frames = ParseInt(name, value, 1, 1000000);
    else if (name == "duration") { line.duration = ParseNumber(name, value, 0, 36000); line.durationGiven = true; }
    else if (name == "fps") { ParseRate(value, &line.rateNum, &line.rateDen); line.rateGiven = true; }
    else if (name == "at") { line.at = static_cast<float>(ParseNumber(name, value, -1e6, 1e6)); line.atGiven = true; }
    else if (name == "scale") line.scale = true;
    else if (name == "threads") line.threads = ParseInt(name, value, 1, 256);
    else if (name == "timing") line.timing = true;
    else if (name == "quiet") line.quiet = true;
    else if (name == "verbose") line.verbose = true;
    else if (name == "overlap") { line.overlap = ParseNumber(name, value, 0.001, 36000); line.overlapGiven = true; }
    else if (name == "overlap-frames") line.overlapFrames = ParseInt(name, value, 1, 1000000);
    else if (name == "still") line.still = ParseNumber(name, value, 0, 36000);
    else if (name == "crf") line.crf = ParseInt(name, value, 0, 51);
    else if (name == "speed") {
        static const std::string kPresets =
            " ultrafast superfast veryfast faster fast medium slow slower veryslow placebo ";
        if (value.empty() || value.find(' ') != std::string::npos ||
            kPresets.find(" " + value + " ") == std::string::npos) {
            FailUsage("--speed: '" + value + "' is not an x264 preset (" + kPresets.substr(1, kPresets.size() - 2) + ")");
        }
        line.speed = value;
    }
    else if (name == "sheet-columns") line.sheetColumns = ParseInt(name, value, 1, 1000);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) FailUsage("no command given (try vfxhost --help)");
    line.command = arguments[0];
    if (line.command == "help" || line.command == "--help" || line.command == "-h") {
        line.command = "help";
        return line;
    }
    const uint32_t command = CommandBitOf(line.command);
    if (command == 0) {
        FailUsage("unknown command '" + line.command + "' (commands: info, render, join, samples, help)");
    }
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            line.inputs.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-h" || word == "--help") {
            line.command = "help";
            return line;
        }
        std::string name, value;
        bool hasValue = false;
        const OptionSpec* known = nullptr;
        if (word[1] == '-') {
            const size_t equals = word.find('=');
            name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
                hasValue = true;
            }
            for (const OptionSpec& option : kOptions) {
                if (name == option.name) known = &option;
            }
        } else {
            for (const OptionSpec& option : kOptions) {
                if (option.shortName != 0 && word[1] == option.shortName) known = &option;
            }
            if (known != nullptr && word.size() > 2) {
                value = word.substr(2);
                hasValue = true;
            }
            name = known != nullptr ? known->name : word.substr(1);
        }
        if (known == nullptr) FailUsage("unknown option " + word + " (try vfxhost --help)");
        if ((known->commands & command) == 0) {
            FailUsage("--" + name + " does not apply to " + line.command);
        }
        if (known->value == Value::None && hasValue) FailUsage("--" + name + " takes no value");
        if (known->value == Value::Required && !hasValue) {
            if (i + 1 >= arguments.size()) FailUsage("--" + name + " needs a value");
            value = arguments[++i];
        }
        Store(line, name, value);
    }
    return line;
}

const char* UsageText() {
    return R"(vfxhost: renders the transition effects through their plug-in exports.

usage:
  vfxhost info PLUGIN [settings options]
      The plug-in's names and info words, its default settings record field by field and its
      presets. With settings options also the record they give.
  vfxhost render [FROM TO] -o OUTPUT [options]
      One transition from picture FROM to picture TO (PNG, JPEG, BMP, ...), or between two
      built-in pictures when none are given.
  vfxhost join A B -o OUTPUT [options]
      Plays clip A, then the transition from A's last frames to B's first frames over the
      overlap, then the rest of B. A or B may be a picture. The sound is not carried over.
  vfxhost samples A.png B.png [--size WxH]
      Writes the two built-in pictures.

PLUGIN is a path to a plug-in library or a name looked up in the plug-in folders: the file
name (morvak20, morvak18) or the effect's name (cuboids, marbles).

settings options (the record starts as the plug-in's default, vxDLLGetDefault):
  --settings FILE        start from a record saved earlier (the raw bytes the editor stores)
  -p, --preset P         load preset P, by index or name
  -s, --set FIELD=VALUE  set one field (repeatable), e.g. columns=8 direction=DOUT lightPos1.x=-5;
                         values outside the dialog's range are used with a warning
  --save-settings FILE   store the final record
  --plugins DIR          look for plug-ins in DIR first

render and join options:
  -e, --effect PLUGIN    the effect (default cuboids)
  -o, --output FILE      .gif, .mp4, .png (a contact sheet), or a name with %04d for a PNG
                         sequence; --format sequence|gif|mp4|sheet|png overrides the name
  --size WxH             frame size (default: the first picture's, else 640x360)
  --scale                scale pictures and clips of another size to the frame size
                         (otherwise a size mismatch is an error)
  --rect X,Y,W,H         the request's rectangle: X first column, Y first stored row counted
                         from the bottom (default: the whole frame; the rest stays black)
  --half-height          set the request's halfHeight: each stored row stands for two
  --fields[=tff|bff]     interlaced: each frame from two fields rendered at half height with
                         their own progress, woven; top field first unless bff
  --fps R                frame rate, e.g. 25, 29.97, 30000/1001 (default 25; join: A's)
  -n, --frames N         number of frames (render; default duration x fps, a sheet 9)
  -d, --duration S       length in seconds (render; default 2)
  --at P                 render: one frame at progress P (to a .png)
  --sheet-columns N      tiles a row of a contact sheet
  --overlap S            join: seconds of the transition (default 1)
  --overlap-frames N     join: frames of the transition
  --still S              join: seconds a picture stands for (default 3)
  --crf N, --speed NAME  MP4 quality (default 18) and x264 preset (default medium)
  -j, --threads N        render threads (default: one per core; at most four a core)
  --timing               print how long rendering and encoding took
  -q, --quiet            no progress bar;  -v, --verbose: FFmpeg's warnings

Exit status: 0 done, 1 a file or frame failed, 2 a bad command line, 128 + N stopped by
signal N (130 for Ctrl-C); unfinished output is removed.
)";
}
