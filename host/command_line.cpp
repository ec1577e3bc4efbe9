/*
 * Turns the words after the program name into a CommandLine, using CLI11 to split and match them.
 * ParseCommandLine picks the command, then has BuildParser declare the options with callbacks and
 * targets that write straight into that CommandLine, so it has to outlive the parser. The Parse
 * helpers check single values while CLI11 runs. Whether an option fits the chosen command is
 * checked last, by comparing its help group with the command's bit. UsageText prints the help of
 * the same parser, so the text and the accepted options stay in step.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "host_error.h"

namespace {

// One bit per command, so that an option group can name several commands in one mask.
enum CommandBit : uint32_t { kInfo = 1, kRender = 2, kJoin = 4, kSamples = 8 };

constexpr uint32_t kRun = kRender | kJoin;

struct CommandSpec {
    const char* name;
    uint32_t bit;
    const char* help;
};

// Drives both the subcommands in BuildParser and the lookup in ParseCommandLine. "help" has no
// entry because it is answered before the lookup. A command added here also has to be named in the
// unknown-command message, which is written out by hand.
constexpr CommandSpec kCommands[] = {
    {"info", kInfo,
     "PLUGIN [settings options]\n"
     "The plug-in's names and info words, its default settings record field\n"
     "by field and its presets. With settings options also the record they give."},
    {"render", kRender,
     "[FROM TO] -o OUTPUT [options]\n"
     "One transition from picture FROM to picture TO (PNG, JPEG, BMP, ...),\n"
     "or between two built-in pictures when none are given."},
    {"join", kJoin,
     "A B -o OUTPUT [options]\n"
     "Plays clip A, then the transition from A's last frames to B's first\n"
     "frames over the overlap, then the rest of B. A or B may be a picture.\n"
     "The sound is not carried over."},
    {"samples", kSamples, "A.png B.png [--size WxH]\nWrites the two built-in pictures."},
};

// Reads base 10 with nothing left over: "12a" stops at 'a' and fails, "010" is ten. The limits are
// compared as long long, before the cast, so a value too big for int32_t is refused, not wrapped.
int32_t ParseInt(const std::string& option, const std::string& text, int32_t low, int32_t high) {
    // strtoll sets errno on overflow but does not clear it on success; a value left from an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test: strtoll then leaves end at the terminating zero, which would
    // look like a complete 0.
    if (text.empty() || *end != '\0' || errno != 0) {
        FailUsage("--" + option + ": '" + text + "' is not a whole number");
    }
    if (value < low || value > high) {
        FailUsage("--" + option + ": " + text + " is not within " + std::to_string(low) + ".." +
                  std::to_string(high));
    }
    return static_cast<int32_t>(value);
}

// Needs no errno test, unlike ParseInt: an overflowing number comes back infinite and isfinite
// refuses it, along with the words "inf" and "nan".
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
    // Splits at the first x: "640x360" gives "640" and "360". A missing side or a second x
    // ("640x360x2" leaves "360x2") is caught by ParseInt.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) FailUsage("--size: '" + text + "' is not WIDTHxHEIGHT");
    *width = ParseInt("size", text.substr(0, x), 1, 16384);
    *height = ParseInt("size", text.substr(x + 1), 1, 16384);
}

RequestRectangle ParseRect(const std::string& text) {
    int32_t values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must follow each of the first three numbers and none may follow the fourth.
        // "1,2,3" fails at i = 2, "1,2,3,4,5" at i = 3.
        if ((i < 3) != (comma != std::string::npos)) {
            FailUsage("--rect: '" + text + "' is not X,Y,WIDTH,HEIGHT");
        }
        // X and Y may be 0, width and height start at 1. For the last number comma is npos, and
        // substr cuts the huge count down to the rest of the text. Whether the rectangle fits the
        // frame is not known here.
        values[i] = ParseInt("rect", text.substr(start, comma - start), i < 2 ? 0 : 1, 16384);
        start = comma + 1;
    }
    return RequestRectangle{values[0], values[1], values[2], values[3]};
}

// "25", "29.97" or "30000/1001" as a fraction.
void ParseRate(const std::string& text, int32_t* num, int32_t* den) {
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
        *num = ParseInt("fps", text.substr(0, slash), 1, 1000000);
        *den = ParseInt("fps", text.substr(slash + 1), 1, 1000000);
    } else {
        // Decimals are kept to thousandths: 29.97 becomes 29970/1000 and, reduced below, 2997/100.
        // The lower limit of 0.001 keeps the numerator at 1 or more.
        const double rate = ParseNumber("fps", text, 0.001, 1000);
        *num = static_cast<int32_t>(std::lround(rate * 1000));
        *den = 1000;
    }
    const double rate = static_cast<double>(*num) / *den;
    // Matters for the fraction form, where each part can be in range while the rate is not, as in
    // 1000000/1.
    if (rate > 1000 || rate < 0.001) {
        FailUsage("--fps: " + text + " is not within 0.001..1000");
    }
    // Both parts are at least 1 here, so the divisor is never 0. 50/2 becomes 25/1; 30000/1001 has
    // no common divisor and stays.
    const int32_t divisor = std::gcd(*num, *den);
    *num /= divisor;
    *den /= divisor;
}

// The options in groups by the commands they apply to; the groups are the help's headings.
struct OptionGroup {
    // Also the key by which ParseCommandLine finds an option's group again, so titles must differ
    // from one another.
    const char* title;
    uint32_t commands;
};

// Indexes kGroups, so the two must keep the same order.
enum GroupIndex { kSettingsGroup, kPicturesGroup, kRunGroup, kRenderGroup, kJoinGroup };

constexpr OptionGroup kGroups[] = {
    {"settings options (the record starts as the plug-in's default, vxDLLGetDefault)", kInfo | kRun},
    {"render, join and samples options", kRun | kSamples},
    {"render and join options", kRun},
    {"render options", kRender},
    {"join options", kJoin},
};

// The whole command line: every option on the program in groups by the commands they apply to,
// each command a subcommand whose other words are its inputs.
std::unique_ptr<CLI::App> BuildParser(CommandLine& line) {
    auto app = std::make_unique<CLI::App>(
        "vfxhost: renders the transition effects through their plug-in exports.\n\n"
        "PLUGIN is a path to a plug-in library or a name looked up in the plug-in folders: the file\n"
        "name (morvak20, morvak18) or the effect's name (cuboids, marbles). Options follow the command\n"
        "and its inputs.\n",
        "vfxhost");
    // Copied into options as they are added, so it has to be set before them. A repeated option
    // then takes its last value: "--crf 18 --crf 20" gives 20.
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Unknown words are collected instead of ending the parse, and ParseCommandLine reports them
    // in its own words. Subcommands inherit this when they are added, so it comes before them.
    app->allow_extras();
    app->require_subcommand(1);
    const auto formatter = app->get_formatter();
    formatter->column_width(25);
    formatter->label("Usage", "usage");
    formatter->label("SUBCOMMAND", "COMMAND");
    app->footer(
        "Exit status: 0 done, 1 a file or frame failed, 2 a bad command line, 128 + N stopped by\n"
        "signal N (130 for Ctrl-C); unfinished output is removed.");
    for (const CommandSpec& command : kCommands) {
        // The options belong to the app, not to the subcommand; fallthrough hands them up, which
        // is what lets them be written after the command.
        CLI::App* sub = app->add_subcommand(command.name, command.help)->group("commands")->fallthrough();
        sub->add_option("inputs", line.inputs);
    }
    // Gives "help" its line in the command list; ParseCommandLine answers the word itself before a
    // parser is built.
    app->add_subcommand("help", "This text.")->group("commands");

    // Applies to the options added after the call, so moving an option below another group call
    // changes the commands that accept it.
    const auto group = [&app](GroupIndex index) { app->option_defaults()->group(kGroups[index].title); };
    // An option whose text store checks and keeps, under the option's name.
    using Store = std::function<void(const std::string& name, const std::string& text)>;
    // The name used in messages is what follows the last "--": "-n,--frames" gives "frames", so
    // the long name must come last. The callback holds copies of name and store because it runs
    // during the parse, after this function has returned.
    const auto valued = [&app](const std::string& names, const char* type, const char* help, const Store& store) {
        const std::string name = names.substr(names.rfind("--") + 2);
        return app->add_option_function<std::string>(
            names, [name, store](const std::string& text) { store(name, text); }, help)->type_name(type);
    };
    // The pointer is captured, not the value, so the target must still exist when the parser runs.
    const auto whole = [](int32_t* target, int32_t low, int32_t high) -> Store {
        return [=](const std::string& name, const std::string& text) { *target = ParseInt(name, text, low, high); };
    };
    const auto number = [](double* target, double low, double high, bool* given) -> Store {
        return [=](const std::string& name, const std::string& text) {
            *target = ParseNumber(name, text, low, high);
            // Set after the value has passed its checks; it tells a typed value from an equal
            // default.
            if (given != nullptr) *given = true;
        };
    };

    group(kSettingsGroup);
    app->add_option("--settings", line.settings.file,
                    "start from a record saved earlier (the raw bytes the editor stores)")->type_name("FILE");
    app->add_option("-p,--preset", line.settings.preset, "load preset P, by index or name")->type_name("P");
    // TakeAll replaces the TakeLast default, so "-s a=1 -s b=2" keeps both.
    app->add_option("-s,--set", line.settings.sets,
                    "set one field (repeatable), e.g. columns=8 direction=DOUT lightPos1.x=-5;\n"
                    "values outside the dialog's range are used with a warning")
        ->type_name("FIELD=VALUE")
        ->expected(1)
        ->allow_extra_args(false)  // one word each time: the next is an input
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app->add_option("--save-settings", line.settings.save, "store the final record")->type_name("FILE");
    app->add_option("--plugins", line.pluginFolder, "look for plug-ins in DIR first")->type_name("DIR");

    group(kPicturesGroup);
    valued("--size", "WxH", "frame size (default: the first picture's, else 640x360)",
           [&line](const std::string&, const std::string& text) { ParseSize(text, &line.width, &line.height); });
    app->add_flag("-v,--verbose", line.verbose, "FFmpeg's warnings");

    group(kRunGroup);
    app->add_option("-e,--effect", line.effect, "the effect (default cuboids)")->type_name("PLUGIN");
    app->add_option("-o,--output", line.output,
                    ".gif, .mp4, .png (a contact sheet), or a name with %04d for a PNG\n"
                    "sequence; --format overrides the name")->type_name("FILE");
    app->add_option("--format", line.format, "sequence, gif, mp4, sheet or png")->type_name("KIND");
    app->add_flag("--scale", line.scale,
                  "scale pictures and clips of another size to the frame size\n"
                  "(otherwise a size mismatch is an error)");
    valued("--rect", "X,Y,W,H",
           "the request's rectangle: X first column, Y first stored row counted\n"
           "from the bottom (default: the whole frame; the rest stays black)",
           [&line](const std::string&, const std::string& text) {
               line.rect = ParseRect(text);
               line.rectGiven = true;
           });
    app->add_flag("--half-height", line.halfHeight, "set the request's halfHeight: each stored row stands for two");
    // A flag that may carry a value (--fields=bff); a flag alone reads as "true".
    valued("--fields", "[=tff|bff]", "interlaced: each frame from two fields rendered at half height\n"
                                "with their own progress, woven; top field first unless bff",
           [&line](const std::string&, const std::string& text) {
               // The value has to be joined with '=': as the option expects no word of its own, in
               // "--fields a.png" the picture remains an input.
               if (text == "true" || text == "tff") line.fields = FieldOrder::TopFirst;
               else if (text == "bff") line.fields = FieldOrder::BottomFirst;
               else FailUsage("--fields: '" + text + "' is neither tff (top field first) nor bff");
           })->expected(0);
    valued("--fps", "R", "frame rate, e.g. 25, 29.97, 30000/1001 (default 25; join: A's)",
           [&line](const std::string&, const std::string& text) {
               // rateGiven is needed because a typed 25 looks the same as the default, and join
               // takes A's rate when none is given.
               ParseRate(text, &line.rateNum, &line.rateDen);
               line.rateGiven = true;
           });
    valued("--crf", "N", "MP4 quality (default 18)", whole(&line.crf, 0, 51));
    app->add_option("--speed", line.speed, "x264 preset (default medium)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow",
                               "slower", "veryslow", "placebo"}));
    valued("-j,--threads", "N", "render threads (default: one per core it may run on; at most four a core)",
           whole(&line.threads, 1, 256));
    app->add_flag("--timing", line.timing, "print how long rendering and encoding took");
    app->add_flag("-q,--quiet", line.quiet, "no progress bar");

    group(kRenderGroup);
    // The lower limit of 1 keeps 0 free to mean "not given" in CommandLine; the same holds for
    // threads, sheet columns and overlap frames.
    valued("-n,--frames", "N", "number of frames (default duration x fps, a sheet 9)",
           whole(&line.frames, 1, 1000000));
    valued("-d,--duration", "S", "length in seconds (default 2)",
           number(&line.duration, 0, 36000, &line.durationGiven));
    valued("--at", "P", "one frame at progress P (to a .png)",
           [&line](const std::string& name, const std::string& text) {
               // Progress is not held to 0..1; values beyond either end are accepted.
               line.at = static_cast<float>(ParseNumber(name, text, -1e6, 1e6));
               line.atGiven = true;
           });
    valued("--sheet-columns", "N", "tiles a row of a contact sheet", whole(&line.sheetColumns, 1, 1000));

    group(kJoinGroup);
    valued("--overlap", "S", "seconds of the transition (default 1)",
           number(&line.overlap, 0.001, 36000, &line.overlapGiven));
    valued("--overlap-frames", "N", "frames of the transition", whole(&line.overlapFrames, 1, 1000000));
    // 0 is allowed, since a picture lasts at least one frame. With nullptr, no record is kept of
    // whether the option was typed.
    valued("--still", "S", "seconds a picture stands for (default 3)", number(&line.still, 0, 36000, nullptr));
    return app;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) FailUsage("no command given (try vfxhost --help)");
    line.command = arguments[0];
    // Handled ahead of the command lookup, which would otherwise refuse these words as unknown
    // commands.
    if (line.command == "help" || line.command == "--help" || line.command == "-h") {
        line.command = "help";
        return line;
    }
    const CommandSpec* command = nullptr;
    for (const CommandSpec& known : kCommands) {
        if (line.command == known.name) command = &known;
    }
    if (command == nullptr) {
        FailUsage("unknown command '" + line.command + "' (commands: info, render, join, samples, help)");
    }
    // Words after "--" are inputs, whatever they look like.
    const auto optionsEnd = std::find(arguments.begin() + 1, arguments.end(), "--");
    const std::unique_ptr<CLI::App> parser = BuildParser(line);
    try {
        // CLI11 takes its vector last word first, hence the reverse iterators. They cover
        // everything before "--", including the command word that selects the subcommand: "render
        // a b -- -c" is passed as b, a, render.
        parser->parse(std::vector<std::string>(std::make_reverse_iterator(optionsEnd), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        // Reached by a help option after a command, as in "render --help". CallForHelp derives
        // from ParseError, so this handler must stand before the other.
        line.command = "help";
        return line;
    } catch (const CLI::ParseError& error) {
        FailUsage(error.what());
    }
    // Inputs have already gone to line.inputs, so a word left over is reported as an option, the
    // first one ending the parse. Passing true includes the words left in the subcommand.
    for (const std::string& word : parser->remaining(true)) {
        FailUsage("unknown option " + word + " (try vfxhost --help)");
    }
    // Appended after the check for unknown options, so a file named "-c.png" gets through. The
    // "--" itself is dropped, and these words follow the earlier inputs, which keeps FROM before
    // TO.
    if (optionsEnd != arguments.end()) line.inputs.insert(line.inputs.end(), optionsEnd + 1, arguments.end());
    for (const OptionGroup& group : kGroups) {
        for (const CLI::Option* option : parser->get_options()) {
            // CLI11 accepts all options for all commands; this test ties them to theirs. For
            // "render --still 3" the join group's mask 4 and render's bit 2 share nothing, so it
            // fails. For "samples --size 64x64" the mask is 14 and the bit 8, so it passes.
            if (option->get_group() == group.title && (group.commands & command->bit) == 0 && option->count() > 0) {
                FailUsage("--" + option->get_single_name() + " does not apply to " + line.command);
            }
        }
    }
    return line;
}

std::string UsageText() {
    // The parser needs a CommandLine to point at; nothing is parsed into this one.
    CommandLine line;
    return BuildParser(line)->help();
}
