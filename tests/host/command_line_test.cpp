// The command line as parsed: values in each of the forms taken, inputs around options and
// after "--", and one usage error (status 2) naming the option for each kind of mistake.
#include <gtest/gtest.h>

#include <ostream>

#include "command_line.h"
#include "host_error.h"

namespace {

// Covers a value attached to a short option (-n5), after an equals sign and as the next argument,
// plus two flags in one word (-qv). The value -0.25 must not be mistaken for an option, +20 may
// carry its sign, and -c.png counts as an input only because it follows "--".
TEST(CommandLine, TakesValuesInEveryForm) {
    const CommandLine line = ParseCommandLine(
        {"render", "a.png", "-n5", "--fps=30000/1001", "-s", "columns=3", "b.png", "--set", "zMove=0.5", "-qv",
         "--fields=bff", "--at", "-0.25", "-o", "out.png", "--crf", "+20", "--", "-c.png"});
    EXPECT_EQ(line.command, "render");
    EXPECT_EQ(line.inputs, (std::vector<std::string>{"a.png", "b.png", "-c.png"}));
    EXPECT_EQ(line.frames, 5);
    // The rate stays a fraction, so 30000/1001 is held exactly instead of being rounded to 29.97.
    EXPECT_EQ(line.rateNum, 30000);
    EXPECT_EQ(line.rateDen, 1001);
    EXPECT_TRUE(line.rateGiven);
    // Assignments from -s and --set share one list in command-line order, still as unsplit text.
    EXPECT_EQ(line.settings.sets, (std::vector<std::string>{"columns=3", "zMove=0.5"}));
    EXPECT_TRUE(line.quiet);
    EXPECT_TRUE(line.verbose);
    EXPECT_EQ(line.fields, FieldOrder::BottomFirst);
    EXPECT_TRUE(line.atGiven);
    // Exact comparison is sound here because 0.25 is a power of two and has an exact float form.
    EXPECT_EQ(line.at, -0.25f);
    EXPECT_EQ(line.output, "out.png");
    EXPECT_EQ(line.crf, 20);
    // The Given fields tell an explicit value from a default, so an option that was not passed
    // must leave its field false.
    EXPECT_FALSE(line.durationGiven);
}

TEST(CommandLine, KeepsDefaultsAndReadsFlagsAlone) {
    const CommandLine line = ParseCommandLine({"join", "a.mp4", "b.mp4", "--fields", "--overlap", "0.5"});
    EXPECT_EQ(line.inputs, (std::vector<std::string>{"a.mp4", "b.mp4"}));
    // A bare --fields means top field first; the --overlap after it must be read as the next
    // option, not as the value.
    EXPECT_EQ(line.fields, FieldOrder::TopFirst);
    EXPECT_EQ(line.overlap, 0.5);
    EXPECT_TRUE(line.overlapGiven);
    EXPECT_EQ(line.effect, "cuboids");
    EXPECT_EQ(line.rateNum, 25);
    EXPECT_EQ(line.speed, "medium");
    EXPECT_FALSE(line.rectGiven);
}

TEST(CommandLine, HelpWherever) {
    // A help flag replaces the command already read, even after render and a complete -o option.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"help"}, {"--help"}, {"-h"}, {"render", "-o", "x.gif", "--help"}, {"info", "-h"}}) {
        EXPECT_EQ(ParseCommandLine(arguments).command, "help");
    }
    const std::string help = UsageText();
    for (const char* option : {"--settings", "--set", "--rect", "--fields", "--overlap-frames", "--sheet-columns",
                               "join", "samples", "Exit status"}) {
        // Looks only for the text somewhere in the help, so wording and layout can change freely;
        // the streamed option names the one that is missing.
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

struct UsageCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> arguments;
    const char* message;  // the start of the error
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase; without it a failure would print the struct as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, NamesTheMistake) {
    const UsageCase& c = GetParam();
    try {
        ParseCommandLine(c.arguments);
        // Reached only when parsing succeeds. An exception of another type passes the handler and
        // is reported by GoogleTest as a failure.
        FAIL() << "no error";
    } catch (const HostError& error) {
        EXPECT_EQ(error.status, kStatusUsage);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A case may therefore give just the beginning, as missingValue does with
        // "--output".
        EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
}

// Each case holds a single mistake, so the expected message cannot be displaced by another error.
// Some sit on an edge: 52 is one above the highest crf, and "inf" is text that strtod would accept
// but the parser must refuse. The lambda turns the name into the suffix, giving
// Cases/UsageError.NamesTheMistake/outOfRange.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageError,
    ::testing::Values(
        UsageCase{"noCommand", {}, "no command given"},
        UsageCase{"unknownCommand", {"paint"}, "unknown command 'paint'"},
        UsageCase{"optionBeforeCommand", {"-o", "x.gif", "render"}, "unknown command '-o'"},
        UsageCase{"unknownOption", {"render", "--colour", "red"}, "unknown option --colour"},
        UsageCase{"unknownShort", {"info", "cuboids", "-x"}, "unknown option -x"},
        UsageCase{"renderOnly", {"join", "a", "b", "-n", "3"}, "--frames does not apply to join"},
        UsageCase{"runOnly", {"info", "cuboids", "--fps", "25"}, "--fps does not apply to info"},
        UsageCase{"notForSamples", {"samples", "a.png", "b.png", "-p", "1"}, "--preset does not apply to samples"},
        UsageCase{"missingValue", {"render", "-o"}, "--output"},
        UsageCase{"notWhole", {"render", "--threads", "2.5"}, "--threads: '2.5' is not a whole number"},
        UsageCase{"outOfRange", {"render", "--crf", "52"}, "--crf: 52 is not within 0..51"},
        UsageCase{"notANumber", {"join", "a", "b", "--still", "inf"}, "--still: 'inf' is not a number"},
        UsageCase{"badSize", {"samples", "a", "b", "--size", "640"}, "--size: '640' is not WIDTHxHEIGHT"},
        UsageCase{"badRect", {"render", "--rect", "1,2,3"}, "--rect: '1,2,3' is not X,Y,WIDTH,HEIGHT"},
        UsageCase{"badFields", {"render", "--fields=both"}, "--fields: 'both' is neither tff"},
        UsageCase{"badSpeed", {"render", "--speed", "quick"}, "--speed: quick not in"},
        UsageCase{"flagWithValue", {"render", "--scale=maybe"}, "Could not convert: --scale"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
