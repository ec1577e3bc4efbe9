// Settings of a run: every field of both records can be set by name and lands at its offset
// in the record the editor stores; presets by index and name; records saved and loaded raw;
// info shows the plug-in's texts, words, default record and presets.
#include <gtest/gtest.h>

#include <ostream>

#include <cstddef>
#include <cctype>
#include <cstring>

#include "core/effect_registry.h"
#include "cuboids/cuboids_settings.h"
#include "host_test_util.h"
#include "marbles/marbles_settings.h"
#include "pending_file.h"

namespace {

// One row drives one host run: assignment goes to --set as it stands, and the test then patches
// bytes into a default record at offset. The length of bytes is the width of the field, so a wrong
// length makes the comparison cover the neighbouring bytes wrongly.
struct SetCase {
    const char* plugin;
    const char* assignment;
    size_t offset;
    std::vector<uint8_t> bytes;  // expected little-endian bytes at offset
};
// Cases print as their names, so that test names stay the same from run to run.
void PrintTo(const SetCase& testCase, std::ostream* out) { *out << testCase.assignment; }


// Copies the float's own representation rather than converting the number: 0.25f is 0x3E800000, so
// on a little-endian machine the result is 00 00 80 3E.
std::vector<uint8_t> FloatBytes(float value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// As above for whole numbers: 0xFF00 becomes 00 FF 00 00, and a negative value such as -90 keeps
// its two's complement bytes.
std::vector<uint8_t> IntBytes(int32_t value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// The defaults are taken from the built plug-in directly and not through the host, so the expected
// record does not depend on the code under test.
std::vector<uint8_t> DefaultRecord(const std::string& plugin, size_t size) {
    return DirectPlugin(BuildPlugin(plugin)).Defaults(size);
}

// "lightPos1.x=-5" gives "lightPos1_x_5": test names take letters, digits and '_' only.
std::string FieldTestName(const ::testing::TestParamInfo<SetCase>& info) {
    std::string name;
    for (const char* c = info.param.assignment; *c != '\0'; ++c) {
        // The cast matters because isalnum is undefined for negative char values. Each other
        // character becomes one '_', so two assignments in one suite must differ in more than
        // punctuation or their test names would clash.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

class SetEveryField : public ::testing::TestWithParam<SetCase> {};

// Setting one field changes exactly its bytes of the default record.
TEST_P(SetEveryField, LandsAtItsOffset) {
    const SetCase& c = GetParam();
    ScratchFolder folder;
    const RunResult run = RunHost(folder.path, {"render", "-e", c.plugin, "--set", c.assignment,
                                                "--save-settings", "s.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The registry supplies the record size for the default record below; the assertion stops the
    // test before a null entry is dereferenced.
    const EffectDescriptor* effect = FindEffect(c.plugin);
    ASSERT_NE(effect, nullptr) << c.plugin;
    std::vector<uint8_t> expected = DefaultRecord(c.plugin, effect->settingsSize);
    // Overwrites as many bytes as the case lists. offset plus that length must stay within
    // settingsSize, since std::copy does not check the end of the vector.
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<ptrdiff_t>(c.offset));
    // Comparing whole records also catches a changed size and a stray write to another field, not
    // just a wrong value at offset.
    EXPECT_EQ(ReadWholeFile(folder.Path("s.bin")), expected) << c.assignment;
}

// The field token serves both as the option's name and as the struct member: CUBOIDS(gloss, "4",
// IntBytes(4)) gives "gloss=4" and the offset of gloss. Renaming a member therefore changes the
// name the test asks the host for.
#define CUBOIDS(field, text, bytes) SetCase{"morvak20", #field "=" text, offsetof(CuboidsSettings, field), bytes}
#define MARBLES(field, text, bytes) SetCase{"morvak18", #field "=" text, offsetof(MarblesSettings, field), bytes}
// A component lies at the vector's offset plus its own offset inside Vector3; the text joins both
// names with a dot, as in "lightPos1.x=-5".
#define MARBLES_AXIS(field, axis, text, bytes) \
    SetCase{"morvak18", #field "." #axis "=" text, offsetof(MarblesSettings, field) + offsetof(Vector3, axis), bytes}

// direction appears twice because it can be given by name or by number: DIN must be stored as 5,
// and 2 as itself.
INSTANTIATE_TEST_SUITE_P(
    Cuboids, SetEveryField,
    ::testing::Values(CUBOIDS(impact, "0.25", FloatBytes(0.25f)), CUBOIDS(gloss, "4", IntBytes(4)),
                      CUBOIDS(columns, "33", IntBytes(33)), CUBOIDS(rows, "2", IntBytes(2)),
                      CUBOIDS(duration, "0.7", FloatBytes(0.7f)), CUBOIDS(zMove, "1", FloatBytes(1.0f)),
                      CUBOIDS(direction, "DIN", IntBytes(5)), CUBOIDS(direction, "2", IntBytes(2)),
                      CUBOIDS(fixedRotation, "1", IntBytes(1)), CUBOIDS(rotationPattern, "5", IntBytes(5)),
                      CUBOIDS(outline, "1", IntBytes(1))),
    FieldTestName);

// viewerToSurface and distanceOutIn take one byte, the other fields four. A byte list with a comma
// in its braces would need parentheses around it, because the preprocessor would split it into two
// macro arguments.
INSTANTIATE_TEST_SUITE_P(
    Marbles, SetEveryField,
    ::testing::Values(MARBLES(size, "0.1", FloatBytes(0.1f)), MARBLES(colorHue, "3.5", FloatBytes(3.5f)),
                      MARBLES(transpStart, "0.3", FloatBytes(0.3f)), MARBLES(transpEnd, "0.9", FloatBytes(0.9f)),
                      MARBLES(shadeImpact, "0.5", FloatBytes(0.5f)), MARBLES(shadeGloss, "7", IntBytes(7)),
                      MARBLES(viewerToSurface, "1", std::vector<uint8_t>{1}),
                      MARBLES(motion, "random", IntBytes(2)),
                      MARBLES(distanceOutIn, "0", std::vector<uint8_t>{0}),
                      MARBLES(relRotateX, "-90", IntBytes(-90)), MARBLES(relRotateY, "45", IntBytes(45)),
                      MARBLES(relRotateZ, "360", IntBytes(360)), MARBLES(timeXFade, "0.5", FloatBytes(0.5f)),
                      MARBLES(timeStatic, "0", FloatBytes(0.0f)), MARBLES(timeMove, "0.8", FloatBytes(0.8f)),
                      MARBLES(lightMode, "linear", IntBytes(1)),
                      MARBLES_AXIS(lightPos1, x, "-5", FloatBytes(-5.0f)),
                      MARBLES_AXIS(lightPos1, y, "7", FloatBytes(7.0f)),
                      MARBLES_AXIS(lightPos1, z, "2.5", FloatBytes(2.5f)),
                      MARBLES_AXIS(lightPos2, x, "1", FloatBytes(1.0f)),
                      MARBLES_AXIS(lightPos2, y, "-2", FloatBytes(-2.0f)),
                      MARBLES_AXIS(lightPos2, z, "3", FloatBytes(3.0f)),
                      MARBLES(lightRotateX, "10", IntBytes(10)), MARBLES(lightRotateY, "-20", IntBytes(-20)),
                      MARBLES(lightRotateZ, "30", IntBytes(30)),
                      MARBLES(lightColour, "0x0000FF00", IntBytes(0xFF00)),
                      MARBLES(eyeDistance, "1500", IntBytes(1500))),
    FieldTestName);

// A value outside the dialog's range is stored as given, with a warning naming the range.
TEST(SettingsRange, OutsideTheDialogRangeWarnsAndKeepsTheValue) {
    ScratchFolder folder;
    const RunResult run = RunHost(folder.path, {"render", "-e", "cuboids", "--set", "columns=500",
                                                "--save-settings", "s.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: columns=500 is outside the dialog's range 1..200"), std::string::npos)
        << run.err;
    const std::vector<uint8_t> record = ReadWholeFile(folder.Path("s.bin"));
    int32_t columns;
    // Copied out with memcpy because the record is a plain byte vector; reading it through an int
    // pointer would break the aliasing rules.
    std::memcpy(&columns, record.data() + offsetof(CuboidsSettings, columns), 4);
    EXPECT_EQ(columns, 500);
}

// Preset, then fields, in that order; a saved record loads back unchanged and keeps the bytes
// a preset does not write (the Marbles padding).
TEST(SettingsRecord, PresetThenFieldsAndRawRoundTrip) {
    ScratchFolder folder;
    // With a known filler in each byte, whatever neither the preset nor --set writes can be
    // recognised in the saved record as 0xAB.
    std::vector<uint8_t> start(sizeof(MarblesSettings), 0xAB);
    WriteWholeFile(folder.Path("start.bin"), start);
    RunResult run = RunHost(folder.path, {"render", "-e", "marbles", "--settings", "start.bin", "-p",
                                          "Tub Sample 2", "--set", "shadeGloss=9", "--save-settings", "s.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Repeats the host's steps in the same order: starting bytes, preset 4 (the index of "Tub
    // Sample 2"), then the single field. Setting the field first would let the preset overwrite
    // it.
    MarblesSettings expected;
    std::memcpy(&expected, start.data(), sizeof expected);
    LoadMarblesPreset(&expected, 4);
    expected.shadeGloss = 9;
    const std::vector<uint8_t> saved = ReadWholeFile(folder.Path("s.bin"));
    // Must hold before the memcmp and the index below, which would otherwise read past the end of
    // a short file.
    ASSERT_EQ(saved.size(), sizeof expected);
    // A raw comparison rather than one by members, so that padding bytes count too.
    EXPECT_EQ(std::memcmp(saved.data(), &expected, sizeof expected), 0);
    // Checks a padding byte against the filler itself, independently of how expected was built.
    EXPECT_EQ(saved[25], 0xAB);

    // No preset and no --set this time, so the record should pass straight through. Writing to
    // t.bin keeps the input file apart from the result.
    run = RunHost(folder.path, {"render", "-e", "marbles", "--settings", "s.bin", "--save-settings", "t.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(folder.Path("t.bin")), saved);
}

TEST(Info, ShowsTextsWordsDefaultsAndPresets) {
    ScratchFolder folder;
    const RunResult cuboids = RunHost(folder.path, {"info", "morvak20"});
    ASSERT_EQ(cuboids.status, 0) << cuboids.err;
    // Each text is searched for on its own, so their order is not checked, but the spacing inside
    // them is. Entries such as "  3  wave" tie a preset's index to its name.
    for (const char* expected : {"makerName    Morvak", "effectKey    Cuboids-Morvak", "effectName   Cuboids",
                                 "212:768", "260:80 264:40", "columns          12", "direction        6 (DOUT)",
                                 "  3  wave", "  6  weird slices 3"}) {
        EXPECT_NE(cuboids.out.find(expected), std::string::npos) << expected << "\n" << cuboids.out;
    }
    // Looks the effect up by its name instead of morvak20's kind of file name, and adds a preset
    // choice; presets 0 and 1 must both still be listed.
    const RunResult marbles = RunHost(folder.path, {"info", "Marbles", "-p", "1"});
    ASSERT_EQ(marbles.status, 0) << marbles.err;
    for (const char* expected : {"effectKey    Marbles-Morvak", "260:148 264:40", "lightPos1.x      10",
                                 "lightColour      0x00FFFFFF", "  0  Tub Sample", "  1  Board Sample",
                                 "relRotateX       180"}) {
        EXPECT_NE(marbles.out.find(expected), std::string::npos) << expected << "\n" << marbles.out;
    }
}

}  // namespace
