// The bundle loaded through OFX_PLUGIN_PATH by the test host renders, at every depth and in
// either row order, exactly the plug-in files' frames (16-bit and float through the
// documented conversion), writes only the render window, and gives the same frames from
// several instances rendering at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/effect_registry.h"
#include "reference_frames.h"
#include "run_concurrently.h"
#include "test_host.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pairs what the host is given with what must come out of it. The two differ on purpose where the
// mapping shifts, clamps or packs: choice 4 of "direction" stands for position 5, and three colour
// doubles become one packed integer.
struct ParamSetting {
    const char* name;
    std::vector<double> values;
    // The field position the setting must act as (colours: the packed colour); unused for
    // "preset" and "Transition".
    int32_t position;
};

// One render, described twice: preset, settings and transition go to the host's instance, while
// the positions and progress build the reference frame. Keeping transition and progress apart lets
// a case send 7.5 and still expect the frame at 1.0.
struct FrameCase {
    const char* label;
    const char* effect;  // the effect's key
    int32_t preset;      // a preset index, or -1 for custom
    std::vector<ParamSetting> settings;
    double transition;
    float progress;      // what the frame call must get for transition
    int32_t width, height;
    OfxRectI origin;     // x1, y1 of the bounds (x2, y2 unused)
    bool topDown;
};

std::string Identifier(const EffectDescriptor& effect) {
    return std::string("com.morvak.") + effect.key;
}

// The record the case asks for, made from the field table directly.
std::vector<uint8_t> CaseRecord(const EffectDescriptor& effect, const FrameCase& c) {
    // A preset case ignores its settings here, so such cases leave the list empty.
    if (c.preset >= 0) return PresetRecord(effect, c.preset);
    // Custom starts from the default preset, so a field the case does not list keeps that preset's
    // value.
    std::vector<uint8_t> record = PresetRecord(effect, effect.defaultPreset);
    for (const ParamSetting& s : c.settings) {
        std::string name = s.name;
        // Host parameter names use an underscore where the field table has a dot, so "lightPos1_x"
        // is looked up as "lightPos1.x".
        for (char& ch : name) ch = ch == '_' ? '.' : ch;
        const SettingsField* field = FindField(effect.fields(), name);
        if (field == nullptr) {
            ADD_FAILURE() << "no field " << name;
            continue;
        }
        // A position the record already holds is not written again, which leaves those bytes
        // exactly as the preset loaded them.
        if (ReadPosition(*field, record.data()) != s.position) {
            WritePosition(*field, s.position, record.data());
        }
    }
    return record;
}

// The result of one case. When no instance could be made, the status is kOfxStatFailed and both
// pictures are empty, so the status has to be checked before the pictures are compared.
struct Rendered {
    OfxStatus status;
    testhost::Picture output;
    testhost::Picture expected;
};

// Everything one render needs, kept together because the instance's clips are given the addresses
// of the three host pictures in here. After Connect the object must stay where it is until its
// last render.
struct Prepared {
    const EffectDescriptor* effect;
    test_frames::Picture from, to;
    testhost::Picture fromPicture, toPicture, output;
    testhost::Effect instance;
    OfxRectI bounds;
};

// Builds the sources, an output filled with a known byte and an instance with its parameters set,
// but connects no clips, because the result is still to be returned or moved into a vector. The
// caller must check instance.instance for null before going on.
Prepared Prepare(const FrameCase& c, const std::string& depth,
                 const std::string& context = kOfxImageEffectContextTransition) {
    using test_frames::MakePicture;
    using test_frames::Pattern;
    // Different seeds give the two sources different content, so swapping them would change the
    // frame.
    Prepared p{FindEffect(c.effect), MakePicture(c.width, c.height, Pattern::Hashed, 11),
               MakePicture(c.width, c.height, Pattern::Hashed, 29), {}, {}, {}, {}, {}};
    p.bounds = {c.origin.x1, c.origin.y1, c.origin.x1 + c.width, c.origin.y1 + c.height};
    p.fromPicture = HostPictureOf(p.from, depth, p.bounds, c.topDown);
    // The second source gets the opposite row order, so each case reads one picture of each kind
    // and the plug-in cannot assume that both sources share an order.
    p.toPicture = HostPictureOf(p.to, depth, p.bounds, !c.topDown);
    p.output = testhost::MakePicture(depth, p.bounds, c.topDown, 0xEE);
    p.instance = testhost::MakeEffect(Identifier(*p.effect), context, p.bounds);
    if (p.instance.instance == nullptr) return p;
    testhost::SetParam(p.instance, "Transition", {c.transition});
    // The choice list holds the presets first and custom right after them, so the index
    // presetCount selects custom.
    testhost::SetParam(p.instance, "preset", {double(c.preset >= 0 ? c.preset : p.effect->presetCount)});
    for (const ParamSetting& s : c.settings) {
        // A name or value the test host does not accept fails here instead of quietly rendering
        // the default.
        EXPECT_TRUE(testhost::SetParam(p.instance, s.name, s.values)) << s.name;
    }
    return p;
}

// Connects the pictures, once p has its final place.
void Connect(Prepared& p) {
    testhost::ConnectClip(p.instance, kOfxImageEffectTransitionSourceFromClipName, &p.fromPicture);
    testhost::ConnectClip(p.instance, kOfxImageEffectTransitionSourceToClipName, &p.toPicture);
    testhost::ConnectClip(p.instance, kOfxImageEffectOutputClipName, &p.output);
}

// Renders the case with the plug-in file and converts the frame to the output's depth inside the
// window. It uses p.from and p.to, not the host pictures, so it does not depend on which clips are
// connected.
testhost::Picture Expected(Prepared& p, const FrameCase& c, OfxRectI window) {
    const std::vector<uint8_t> native =
        NativeFrame(*p.effect, CaseRecord(*p.effect, c), c.progress, p.from, p.to);
    EXPECT_FALSE(native.empty()) << "the plug-in file renders no frame";
    // Depth, bounds, row order and fill byte must match the output made in Prepare, since the
    // comparison covers the whole storage and unwritten bytes have to agree too.
    testhost::Picture before = testhost::MakePicture(p.output.depth, p.bounds, c.topDown, 0xEE);
    return ExpectedOutput(before, native, p.from.stride, window);
}

// Where the first difference lies, for the failure message.
std::string FirstDifference(const testhost::Picture& got, const testhost::Picture& want) {
    // Indexes both storages by the size of the first, so the sizes must be equal; ExpectSame
    // asserts that before it calls this.
    for (size_t i = 0; i < got.storage.size(); ++i) {
        if (got.storage[i] != want.storage[i]) {
            // Signed, because a differing byte may lie in front of the first byte of row y1.
            const ptrdiff_t offset = static_cast<ptrdiff_t>(i) - static_cast<ptrdiff_t>(got.dataOffset);
            return "byte " + std::to_string(offset) + " from row y1 (row bytes " +
                   std::to_string(got.rowBytes) + "): " + std::to_string(got.storage[i]) +
                   " instead of " + std::to_string(want.storage[i]);
        }
    }
    return "";
}

// Compares the entire storage, including what lies outside the render window, so a stray write
// fails as well as a wrong pixel. The ASSERT leaves only this helper, not the calling test.
void ExpectSame(const testhost::Picture& got, const testhost::Picture& want, const std::string& label) {
    ASSERT_EQ(got.storage.size(), want.storage.size());
    EXPECT_TRUE(got.storage == want.storage) << label << ": " << FirstDifference(got, want);
}

// The shared cases, built once. Other tests pick some by index (0, 2 and 6), so a new case belongs
// at the end. Packed colours hold red in the low byte: 0.2, 0.6, 1.0 become 51, 153, 255, which is
// 0xFF9933.
const std::vector<FrameCase>& Cases() {
    static const std::vector<FrameCase> cases = {
        {"cuboids default preset", "cuboids", 3, {}, 0.5, 0.5f, 64, 48, {0, 0, 0, 0}, false},
        {"cuboids big block, odd size, top-down, offset", "cuboids", 0, {}, 0.3, 0.3f, 37, 29,
         {-5, 7, 0, 0}, true},
        {"cuboids custom",
         "cuboids",
         -1,
         {{"columns", {7}, 7},
          {"rows", {5}, 5},
          {"direction", {4}, 5},
          {"fixedRotation", {1}, 1},
          {"rotationPattern", {2}, 2},
          {"impact", {40}, 40},
          {"zMove", {85}, 85}},
         0.65, 0.65f, 51, 33, {3, -4, 0, 0}, true},
        {"cuboids at the end", "cuboids", 6, {}, 1.0, 1.0f, 40, 30, {0, 0, 0, 0}, false},
        {"marbles default preset", "marbles", 0, {}, 0.4, 0.4f, 64, 48, {0, 0, 0, 0}, false},
        {"marbles preset 3, odd size, top-down, offset", "marbles", 3, {}, 0.7, 0.7f, 45, 31,
         {3, -2, 0, 0}, true},
        {"marbles custom",
         "marbles",
         -1,
         {{"size", {12}, 12},
          {"relRotateZ", {-270}, -270},
          {"motion", {2}, 2},
          {"viewerToSurface", {1}, 1},
          {"lightColour", {0.2, 0.6, 1.0}, 0xFF9933},
          {"lightPos1_x", {-40}, -40},
          {"colorHue", {350}, 350}},
         0.55, 0.55f, 57, 41, {0, 0, 0, 0}, false},
        {"marbles at the start", "marbles", 1, {}, 0.0, 0.0f, 33, 35, {0, 0, 0, 0}, true},
    };
    return cases;
}

// Runs one case from start to end in its own instance. For the 37 by 29 case at (-5, 7) the bounds
// are x -5..32 and y 7..36, and the smaller window is x 0..25 and y 10..32. A case has to be
// larger than 12 by 7 for that window to hold pixels.
Rendered RenderCase(const FrameCase& c, const std::string& depth, bool fullWindow) {
    Prepared p = Prepare(c, depth);
    if (p.instance.instance == nullptr) return {kOfxStatFailed, {}, {}};
    // A window inside the bounds, away from every edge.
    const OfxRectI window = fullWindow ? p.bounds
                                       : OfxRectI{p.bounds.x1 + 5, p.bounds.y1 + 3,
                                                  p.bounds.x2 - 7, p.bounds.y2 - 4};
    // p is now in its final place and outlives the render, so its pictures' addresses stay valid.
    Connect(p);
    const OfxStatus status = testhost::Render(p.instance, 0.0, window);
    return {status, p.output, Expected(p, c, window)};
}

TEST(BundleFrames, EightBitFramesAreThePluginFilesFrames) {
    for (const FrameCase& c : Cases()) {
        // The smaller window shows that the bytes around it keep their fill; the full one covers
        // the edges.
        for (bool fullWindow : {true, false}) {
            const Rendered r = RenderCase(c, kOfxBitDepthByte, fullWindow);
            const std::string label = std::string(c.label) + (fullWindow ? "" : ", smaller window");
            ASSERT_EQ(r.status, kOfxStatOK) << label;
            ExpectSame(r.output, r.expected, label);
        }
    }
}

TEST(BundleFrames, SixteenBitAndFloatFramesAreTheConvertedEightBitFrames) {
    for (const char* depth : {kOfxBitDepthShort, kOfxBitDepthFloat}) {
        for (const FrameCase& c : Cases()) {
            // The row order also picks the window: top-down cases render in full and the others
            // render the smaller window, which covers both without doubling the number of renders.
            const Rendered r = RenderCase(c, depth, c.topDown);
            const std::string label = std::string(c.label) + " at " + depth;
            ASSERT_EQ(r.status, kOfxStatOK) << label;
            ExpectSame(r.output, r.expected, label);
        }
    }
}

// A host's values outside the ranges, and not-a-number (the Transition and colour doubles), give the frame of the nearest valid
// setting.
TEST(BundleFrames, BadValuesGiveTheFrameOfTheNearestSetting) {
    // Each setting names the position it must be clamped to, for example columns 100000 to 200 and
    // direction 99 to 6. In the colour, not-a-number and -1.0 both become 0 and 2.0 becomes 255,
    // which packs to 0xFF0000. A not-a-number transition counts as 0.
    const std::vector<FrameCase> cases = {
        {"cuboids, out of range", "cuboids", -1,
         {{"columns", {100000}, 200}, {"rows", {-7}, 1}, {"direction", {99}, 6},
          {"rotationPattern", {-3}, 0}, {"gloss", {-100}, 1}, {"impact", {1000}, 100}},
         0.5, 0.5f, 41, 27, {0, 0, 0, 0}, false},
        {"cuboids, transition above 1", "cuboids", 1, {}, 7.5, 1.0f, 30, 20, {0, 0, 0, 0}, false},
        {"marbles, not-a-number and out of range", "marbles", -1,
         {{"lightColour", {kNaN, -1.0, 2.0}, 0xFF0000}, {"relRotateX", {-1000}, -360},
          {"motion", {-1}, 0}, {"size", {0}, 1}, {"shadeGloss", {1e9}, 15}},
         kNaN, 0.0f, 39, 29, {0, 0, 0, 0}, true},
        {"marbles, negative transition", "marbles", -1, {}, -3.0, 0.0f, 30, 30, {0, 0, 0, 0}, false},
    };
    for (const FrameCase& c : cases) {
        const Rendered r = RenderCase(c, kOfxBitDepthByte, true);
        ASSERT_EQ(r.status, kOfxStatOK) << c.label;
        ExpectSame(r.output, r.expected, c.label);
    }
    // A preset index past "custom" counts as custom.
    const FrameCase& c = cases[3];
    Prepared p = Prepare(c, kOfxBitDepthByte);
    ASSERT_NE(p.instance.instance, nullptr);
    Connect(p);
    // Replaces the index Prepare has set, so this must come after it and before the render.
    testhost::SetParam(p.instance, "preset", {double(p.effect->presetCount + 40)});
    ASSERT_EQ(testhost::Render(p.instance, 0.0, p.bounds), kOfxStatOK);
    ExpectSame(p.output, Expected(p, c, p.bounds), "preset index past the list");
}

// Custom settings left at their defaults give the default preset's frame bit for bit.
TEST(BundleFrames, CustomDefaultsAreTheDefaultPreset) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        FrameCase custom{"custom", effect->key, -1, {}, 0.45, 0.45f, 35, 27, {0, 0, 0, 0}, false};
        // Copied before the preset is set, so the two cases differ in that one value only.
        FrameCase preset = custom;
        preset.preset = effect->defaultPreset;
        const Rendered a = RenderCase(custom, kOfxBitDepthByte, true);
        const Rendered b = RenderCase(preset, kOfxBitDepthByte, true);
        ASSERT_EQ(a.status, kOfxStatOK);
        // Comparing the two host outputs directly, then the preset's with its reference, ties the
        // custom frame to the plug-in file's frame as well.
        ExpectSame(a.output, b.output, std::string(effect->key) + " custom defaults");
        ExpectSame(b.output, b.expected, std::string(effect->key) + " default preset");
    }
}

TEST(BundleFrames, InstancesRenderingAtOnceGiveTheFramesOfOneAtATime) {
    const std::vector<FrameCase>& cases = Cases();
    std::vector<Prepared> prepared;
    // Room for all cases up front keeps the elements from moving as the vector grows.
    prepared.reserve(cases.size());
    std::vector<testhost::Picture> expected;
    const char* depths[] = {kOfxBitDepthByte, kOfxBitDepthFloat, kOfxBitDepthShort};
    for (size_t i = 0; i < cases.size(); ++i) {
        // The depths take turns: cases 0, 3 and 6 are 8-bit, 1, 4 and 7 float, 2 and 5 16-bit, so
        // conversions of different kinds run at the same time.
        prepared.push_back(Prepare(cases[i], depths[i % 3]));
        ASSERT_NE(prepared.back().instance.instance, nullptr);
        // The references are made here, on the test's own thread, because the loader behind
        // NativeFrame fills its map without a lock.
        expected.push_back(Expected(prepared.back(), cases[i], prepared.back().bounds));
    }
    // Connecting waits until the last element has been added, so that the addresses handed to the
    // clips are final.
    for (Prepared& p : prepared) Connect(p);
    std::vector<OfxStatus> statuses(cases.size(), kOfxStatFailed);
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The index is captured by value, since the loop variable is gone when the job runs. The
        // rest is captured by reference and must live until RunConcurrently returns.
        jobs.push_back([&, i] {
            OfxStatus status = kOfxStatOK;
            // Rendering the same frame several times makes the jobs overlap for longer; each round
            // must leave the same output.
            for (int round = 0; round < 3; ++round) {
                const OfxStatus again = testhost::Render(prepared[i].instance, 0.0, prepared[i].bounds);
                // Only failures are stored, so a later success cannot hide an earlier one.
                if (again != kOfxStatOK) status = again;
            }
            // Each job writes its own element, so the vector needs no lock.
            statuses[i] = status;
        });
    }
    RunConcurrently(jobs);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(statuses[i], kOfxStatOK) << cases[i].label;
        ExpectSame(prepared[i].output, expected[i], cases[i].label);
    }
}

// Hosts without a transition context use the General one, with the same clips and parameters.
TEST(BundleFrames, GeneralContextGivesTheSameFrames) {
    // The two custom cases, one for each effect, because they set the most parameters and would
    // show a name missing from this context.
    for (const FrameCase& c : {Cases()[2], Cases()[6]}) {
        Prepared p = Prepare(c, kOfxBitDepthFloat, kOfxImageEffectContextGeneral);
        ASSERT_NE(p.instance.instance, nullptr) << c.label;
        Connect(p);
        ASSERT_EQ(testhost::Render(p.instance, 0.0, p.bounds), kOfxStatOK) << c.label;
        ExpectSame(p.output, Expected(p, c, p.bounds), c.label);
    }
}

// Choosing a preset shows its values below; editing one of them then switches to custom,
// which renders the preset's values with the edit.
TEST(BundleFrames, EditingBelowAChosenPresetSwitchesToCustom) {
    FrameCase c{"cuboids big block, columns edited", "cuboids", -1, {}, 0.6, 0.6f, 42, 30,
                {0, 0, 0, 0}, false};
    Prepared p = Prepare(c, kOfxBitDepthByte);
    ASSERT_NE(p.instance.instance, nullptr);
    Connect(p);
    const std::vector<uint8_t> bigBlock = PresetRecord(*p.effect, 0);
    const SettingsField* columns = FindField(p.effect->fields(), "columns");
    const SettingsField* impact = FindField(p.effect->fields(), "impact");
    ASSERT_NE(columns, nullptr);
    // Setting the value alone does not count as a user's edit; UserChangedParam is what tells the
    // plug-in about it, so the two calls belong together and in this order.
    testhost::SetParam(p.instance, "preset", {0});
    ASSERT_EQ(testhost::UserChangedParam(p.instance, "preset"), kOfxStatOK);
    // These parameters show plain integers, so the value can be compared with the field's position
    // directly.
    EXPECT_EQ(testhost::GetParam(p.instance, "columns")[0], ReadPosition(*columns, bigBlock.data()));
    EXPECT_EQ(testhost::GetParam(p.instance, "impact")[0], ReadPosition(*impact, bigBlock.data()));
    EXPECT_EQ(testhost::GetParam(p.instance, "preset")[0], 0);  // still the preset

    // The edit has to differ from the preset's value and stay within the field's range, or
    // clamping would change the position expected below.
    const int32_t edited = ReadPosition(*columns, bigBlock.data()) + 3;
    testhost::SetParam(p.instance, "columns", {double(edited)});
    ASSERT_EQ(testhost::UserChangedParam(p.instance, "columns"), kOfxStatOK);
    EXPECT_EQ(testhost::GetParam(p.instance, "preset")[0], p.effect->presetCount);  // custom

    // The frame: big block's positions over the default preset, with the edit.
    FrameCase expected = c;
    const FieldTable table = p.effect->fields();
    for (int32_t i = 0; i < table.count; ++i) {
        const SettingsField& field = table.fields[i];
        // A field with neither a control nor a colour keeps the default preset's value in the
        // reference, as CaseRecord starts from that preset.
        if (field.control == FieldControl::None && field.type != FieldType::Colour) continue;
        // Comparing addresses works because FindField returns a pointer into the same table that
        // this loop walks.
        const int32_t position = &field == columns ? edited : ReadPosition(field, bigBlock.data());
        // Only the name and position matter here: these settings build the reference record and
        // are not sent to the host.
        expected.settings.push_back({field.name, {double(position)}, position});
    }
    ASSERT_EQ(testhost::Render(p.instance, 0.0, p.bounds), kOfxStatOK);
    ExpectSame(p.output, Expected(p, expected, p.bounds), c.label);
}

// Unconnected sources show black; an output the plug-in cannot take fails the render without
// writing anything.
TEST(BundleFrames, MissingSourcesAreBlackAndUnusableOutputsAreRefused) {
    const FrameCase c = Cases()[0];
    Prepared p = Prepare(c, kOfxBitDepthByte);
    ASSERT_NE(p.instance.instance, nullptr);
    Connect(p);
    // A copy keeps the stride and size, so the reference call gets a black picture of the same
    // layout.
    test_frames::Picture black = p.from;
    std::fill(black.bytes.begin(), black.bytes.end(), 0);
    // Disconnects only the second source; the first and the output stay as Connect left them.
    testhost::ConnectClip(p.instance, kOfxImageEffectTransitionSourceToClipName, nullptr);
    ASSERT_EQ(testhost::Render(p.instance, 0.0, p.bounds), kOfxStatOK);
    // Expected would use p.to, so the reference is made by hand with the black picture in its
    // place.
    const std::vector<uint8_t> native =
        NativeFrame(*p.effect, CaseRecord(*p.effect, c), c.progress, p.from, black);
    const testhost::Picture before = testhost::MakePicture(kOfxBitDepthByte, p.bounds, c.topDown, 0xEE);
    ExpectSame(p.output, ExpectedOutput(before, native, p.from.stride, p.bounds), "no SourceTo");

    // Half floats are not offered; an output of that depth is refused untouched.
    testhost::Picture half = testhost::MakePicture(kOfxBitDepthHalf, p.bounds, false, 0xEE);
    // Kept as a full copy, so the check below sees a write to any byte of the storage, not just to
    // the pixels.
    const std::vector<uint8_t> untouched = half.storage;
    testhost::ConnectClip(p.instance, kOfxImageEffectOutputClipName, &half);
    EXPECT_NE(testhost::Render(p.instance, 0.0, p.bounds), kOfxStatOK);
    EXPECT_TRUE(half.storage == untouched);
}

}  // namespace
