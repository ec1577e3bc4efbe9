// The frei0r plug-ins driven through their C interface as MLT and GStreamer drive them: every
// frame equals the native plug-in's frame for the same request (sizes odd and even, presets,
// settings, progress, presets with controls, dialog numbers), bad parameter values map as
// documented and still give a frame, the frame depends on the current values only (not on the
// order or history of the assignments), and instances on several threads do not disturb each
// other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <limits>
#include <thread>

#include "common/address_space.h"
#include "core/percent.h"
#include "cuboids/cuboids_settings.h"
#include "frei0r_module.h"
#include "marbles/marbles_settings.h"
#include "mix_pictures.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

ParamValue Number(const char* name, double value) { return {name, value, nullptr}; }
ParamValue Text(const char* name, const char* value) { return {name, 0, value}; }

struct Effect {
    const char* frei0r;  // file in the frei0r folder
    const char* native;  // file in the plug-in folder
    size_t settingsSize;
};
const Effect kCuboids{"morvak_cuboids", "morvak20", sizeof(CuboidsSettings)};
const Effect kMarbles{"morvak_marbles", "morvak18", sizeof(MarblesSettings)};

struct Loaded {
    Frei0rModule frei0r;
    PluginLibrary native;
};

const Loaded& Load(const Effect& effect) {
    static std::map<const Effect*, Loaded> loaded;
    auto found = loaded.find(&effect);
    if (found != loaded.end()) return found->second;
    Loaded modules{};
    std::string error;
    const std::string frei0r = std::string(FREI0R_PLUGIN_DIR) + "/" + effect.frei0r + ".so";
    EXPECT_TRUE(LoadFrei0rModule(frei0r, &modules.frei0r, &error)) << frei0r << ": " << error;
    const std::string native = PluginFilePath(NATIVE_PLUGIN_DIR, effect.native);
    EXPECT_TRUE(LoadPluginLibrary(native, &modules.native, &error)) << native << ": " << error;
    modules.frei0r.init();
    return loaded.emplace(&effect, modules).first->second;
}

using RecordEdit = std::function<void(void* record)>;

struct MixCase {
    const char* name;
    const Effect* effect;
    int32_t width, height;
    std::vector<ParamValue> params;  // progress among them
    float progress;                  // what the native plug-in gets
    RecordEdit edit;                 // turns the default record into the expected one
};
void PrintTo(const MixCase& c, std::ostream* out) { *out << c.name; }

RecordEdit CuboidsPreset(int32_t index) {
    return [index](void* r) { LoadCuboidsPreset(static_cast<CuboidsSettings*>(r), index); };
}
RecordEdit MarblesPreset(int32_t index) {
    return [index](void* r) { LoadMarblesPreset(static_cast<MarblesSettings*>(r), index); };
}
RecordEdit Cuboids(std::function<void(CuboidsSettings&)> edit) {
    return [edit](void* r) { edit(*static_cast<CuboidsSettings*>(r)); };
}
RecordEdit Marbles(std::function<void(MarblesSettings&)> edit) {
    return [edit](void* r) { edit(*static_cast<MarblesSettings*>(r)); };
}
const RecordEdit kDefaults = [](void*) {};

class Frei0rMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(Frei0rMix, EqualsTheNativeFrame) {
    const MixCase& c = GetParam();
    const Loaded& modules = Load(*c.effect);
    ASSERT_NE(modules.frei0r.handle, nullptr);
    ASSERT_NE(modules.native.handle, nullptr);
    std::vector<uint8_t> record(c.effect->settingsSize, 0);
    modules.native.getDefault(record.data());
    c.edit(record.data());

    const std::vector<uint32_t> in1 = MixPicture(c.width, c.height, 1);
    const std::vector<uint32_t> in2 = MixPicture(c.width, c.height, 2);
    const std::vector<uint32_t> expected =
        NativeMix(modules.native, c.width, c.height, in1, in2, c.progress, record.data());

    f0r_instance_t instance = modules.frei0r.construct(c.width, c.height);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(SetParams(modules.frei0r, instance, c.params));
    const std::vector<uint32_t> actual = RenderMix(modules.frei0r, instance, in1, in2);
    modules.frei0r.destruct(instance);
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += actual[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "of " << expected.size() << " pixels";
    // The frames show something: neither picture is copied through unchanged mid-way.
    if (c.progress > 0.2f && c.progress < 0.8f) {
        EXPECT_NE(actual, in1);
        EXPECT_NE(actual, in2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuboids, Frei0rMix,
    ::testing::Values(
        MixCase{"defaults_64x48", &kCuboids, 64, 48, {Number("progress", 0.37)}, 0.37f, kDefaults},
        MixCase{"high_fly_33x17", &kCuboids, 33, 17,
                {Number("progress", 0.5), Text("preset", "high fly")}, 0.5f, CuboidsPreset(4)},
        MixCase{"weird_slices_3_7x5_end", &kCuboids, 7, 5,
                {Text("preset", "WEIRD SLICES 3"), Number("progress", 1.0)}, 1.0f, CuboidsPreset(6)},
        MixCase{"big_block_1x1_start", &kCuboids, 1, 1, {Text("preset", "big block")}, 0.0f,
                CuboidsPreset(0)},
        MixCase{"settings_101x37", &kCuboids, 101, 37,
                {Number("progress", 0.6), Number("columns", 0.105), Number("rows", 0.035),
                 Text("direction", "DTB"), Number("fixedRotation", 1),
                 Text("rotationPattern", "pattern3"), Number("impact", 0.8),
                 Number("gloss", 0.6), Number("duration", 0.5), Number("zMove", 0.25)},
                0.6f, Cuboids([](CuboidsSettings& s) {
                    s.columns = 21;
                    s.rows = 7;
                    s.direction = DirectionTopBottom;
                    s.fixedRotation = 1;
                    s.rotationPattern = 3;
                    s.impact = PercentToFraction(80);
                    s.gloss = 3;
                    s.duration = PercentToFraction(50);
                    s.zMove = PercentToFraction(25);
                })},
        // A preset chosen and then left again: the settings below count once more.
        MixCase{"preset_then_custom_40x30", &kCuboids, 40, 30,
                {Text("preset", "wave"), Text("direction", "DIN"), Text("preset", "custom"),
                 Number("progress", 0.45)},
                0.45f, Cuboids([](CuboidsSettings& s) { s.direction = DirectionInward; })}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Marbles, Frei0rMix,
    ::testing::Values(
        MixCase{"defaults_80x60", &kMarbles, 80, 60, {Number("progress", 0.45)}, 0.45f, kDefaults},
        MixCase{"random_sample_65x31", &kMarbles, 65, 31,
                {Text("preset", "Random Sample"), Number("progress", 0.7)}, 0.7f, MarblesPreset(3)},
        MixCase{"tub_sample_2_51x43", &kMarbles, 51, 43,
                {Text("preset", "Tub Sample 2"), Number("progress", 0.3)}, 0.3f, MarblesPreset(4)},
        MixCase{"settings_90x45", &kMarbles, 90, 45,
                {Number("progress", 0.55), Number("size", 0.09), Number("colorHue", 0.35),
                 Number("transpEnd", 0.3), Number("shadeGloss", 0.4), Number("viewerToSurface", 1),
                 Text("motion", "random"), Number("relRotateX", 0.25), Number("relRotateZ", 0.75),
                 Number("timeXFade", 0.05), Number("timeMove", 0.6), Text("lightMode", "linear"),
                 Number("lightPos1.x", 0.75), Number("lightPos2.y", 0.2),
                 Number("lightRotateZ", 0.5)},
                0.55f, Marbles([](MarblesSettings& s) {
                    s.size = PercentToFraction(9);
                    s.colorHue = PercentToFraction(350);
                    s.transpEnd = PercentToFraction(30);
                    s.shadeGloss = 6;
                    s.viewerToSurface = 1;
                    s.motion = MotionRandom;
                    s.relRotateX = -180;
                    s.relRotateZ = 180;
                    s.timeXFade = PercentToFraction(5);
                    s.timeMove = PercentToFraction(60);
                    s.lightMode = LightLinear;
                    s.lightPos1.x = 50;
                    s.lightPos2.y = -60;
                    s.lightRotateZ = 0;
                })}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

// A preset with the controls: a control at its starting value leaves the preset's value, a
// control moved from it overrides the preset's; numbers outside 0..1 are the dialog's own;
// reverse runs from the end.
INSTANTIATE_TEST_SUITE_P(
    PresetsAndUnits, Frei0rMix,
    ::testing::Values(
        MixCase{"high_fly_controls_at_start_35x27", &kCuboids, 35, 27,
                {Text("preset", "high fly"), Number("columns", 0.06), Number("duration", 0.3),
                 Number("progress", 0.5)},
                0.5f, CuboidsPreset(4)},
        MixCase{"high_fly_with_5_columns_35x27", &kCuboids, 35, 27,
                {Number("columns", 0.025), Text("preset", "high fly"), Text("direction", "DLR"),
                 Number("progress", 0.5)},
                0.5f, [](void* r) {
                    CuboidsPreset(4)(r);
                    static_cast<CuboidsSettings*>(r)->columns = 5;
                    static_cast<CuboidsSettings*>(r)->direction = DirectionLeftRight;
                }},
        MixCase{"board_sample_size_30_47x33", &kMarbles, 47, 33,
                {Text("preset", "Board Sample"), Number("size", 0.3), Number("progress", 0.6)},
                0.6f, [](void* r) {
                    MarblesPreset(1)(r);
                    static_cast<MarblesSettings*>(r)->size = PercentToFraction(30);
                }},
        MixCase{"cuboids_dialog_numbers_64x40", &kCuboids, 64, 40,
                {Number("columns", 24), Number("rows", 3), Number("impact", 80),
                 Number("gloss", 4), Number("duration", 70), Number("progress", 0.4)},
                0.4f, Cuboids([](CuboidsSettings& s) {
                    s.columns = 24;
                    s.rows = 3;
                    s.impact = PercentToFraction(80);
                    s.gloss = 4;
                    s.duration = PercentToFraction(70);
                })},
        MixCase{"marbles_dialog_numbers_64x40", &kMarbles, 64, 40,
                {Number("size", 12), Number("colorHue", 2.5), Number("relRotateX", -90),
                 Number("shadeGloss", 9), Number("lightPos1.x", -40), Number("progress", 0.5)},
                0.5f, Marbles([](MarblesSettings& s) {
                    s.size = PercentToFraction(12);
                    s.colorHue = PercentToFraction(250);
                    s.relRotateX = -90;
                    s.shadeGloss = 9;
                    s.lightPos1.x = -40;
                })},
        MixCase{"cuboids_reverse_30x20", &kCuboids, 30, 20,
                {Number("progress", 0.25), Number("reverse", 1)}, 0.75f, kDefaults},
        MixCase{"marbles_reverse_30x20", &kMarbles, 30, 20,
                {Number("reverse", 1), Number("progress", 1)}, 0.0f, kDefaults}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

// Bad values from a host give a frame, and the frame the documented mapping promises:
// not-a-number counts as 0, numbers outside 0..1 are dialog numbers clamped to the dialog's
// positions, bools are on from 0.5, unknown names and null strings change nothing.
INSTANTIATE_TEST_SUITE_P(
    BadValues, Frei0rMix,
    ::testing::Values(
        MixCase{"progress_nan", &kCuboids, 30, 20, {Number("progress", kNaN)}, 0.0f, kDefaults},
        MixCase{"progress_above_1", &kMarbles, 30, 20, {Number("progress", 7.5)}, 1.0f, kDefaults},
        MixCase{"progress_below_0", &kMarbles, 30, 20, {Number("progress", -3)}, 0.0f, kDefaults},
        MixCase{"cuboids_fields", &kCuboids, 31, 21,
                {Number("progress", 0.5), Number("columns", kNaN), Number("rows", 1e300),
                 Number("impact", -4), Number("gloss", -std::numeric_limits<double>::infinity()),
                 Number("fixedRotation", kNaN), Text("direction", "sideways"),
                 Text("rotationPattern", ""), Text("preset", "no such preset")},
                0.5f, Cuboids([](CuboidsSettings& s) {
                    s.columns = 1;  // 0 is below the dialog's lowest position
                    s.rows = 200;
                    s.impact = 0;
                    s.gloss = 1;
                    s.fixedRotation = 0;
                })},
        MixCase{"marbles_fields", &kMarbles, 31, 21,
                {Number("progress", 0.5), Number("size", kNaN), Number("relRotateY", -1),
                 Number("relRotateZ", 2), Number("viewerToSurface", 0.49),
                 Number("lightPos1.z", kNaN), Text("motion", "sideways"), Text("lightMode", "FIXED")},
                0.5f, Marbles([](MarblesSettings& s) {
                    s.size = PercentToFraction(1);
                    s.relRotateY = -1;  // numbers outside 0..1 are the dialog's degrees
                    s.relRotateZ = 2;
                    s.viewerToSurface = 0;
                    s.lightPos1.z = -100;
                    s.lightMode = LightFixed;
                })}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

// Reading a parameter back gives the value the host set wherever it is a dialog position.
TEST(Frei0rParams, ReadBackWhatWasSet) {
    const Frei0rModule& module = Load(kMarbles).frei0r;
    f0r_instance_t instance = module.construct(16, 16);
    ASSERT_TRUE(SetParams(module, instance,
                          {Number("progress", 0.25), Number("size", 0.5), Number("relRotateX", 0.75),
                           Text("motion", "Distance"), Text("preset", "bump sample"),
                           Number("viewerToSurface", 1)}));
    const struct {
        const char* name;
        double number;
        const char* text;
    } expected[] = {{"progress", 0.25, nullptr},   {"size", 0.5, nullptr},
                    {"relRotateX", 0.75, nullptr}, {"motion", 0, "distance"},
                    {"preset", 0, "Bump Sample"},  {"viewerToSurface", 1, nullptr}};
    for (const auto& e : expected) {
        const int index = FindParam(module, e.name);
        ASSERT_GE(index, 0) << e.name;
        if (e.text != nullptr) {
            const char* text = nullptr;
            module.getParam(instance, &text, index);
            ASSERT_NE(text, nullptr) << e.name;
            EXPECT_STREQ(text, e.text) << e.name;
        } else {
            double number = -1;
            module.getParam(instance, &number, index);
            EXPECT_DOUBLE_EQ(number, e.number) << e.name;
        }
    }
    module.destruct(instance);
}

// A host that reads every parameter and sets it back (GStreamer and Kdenlive do) keeps the
// default preset's exact record: 30 x 0.01 is not the preset's 0.3, yet the frame stays.
TEST(Frei0rParams, SettingEveryParameterToItsValueKeepsTheFrame) {
    for (const Effect* effect : {&kCuboids, &kMarbles}) {
        const Frei0rModule& module = Load(*effect).frei0r;
        const std::vector<uint32_t> in1 = MixPicture(41, 23, 5), in2 = MixPicture(41, 23, 6);
        f0r_instance_t plain = module.construct(41, 23), echoed = module.construct(41, 23);
        f0r_plugin_info_t info{};
        module.getPluginInfo(&info);
        for (int i = 0; i < info.num_params; ++i) {
            f0r_param_info_t param{};
            module.getParamInfo(&param, i);
            if (param.type == F0R_PARAM_STRING) {
                const char* text = nullptr;
                module.getParam(echoed, &text, i);
                const std::string copy = text;
                const char* again = copy.c_str();
                module.setParam(echoed, &again, i);
            } else {
                double number = -1;
                module.getParam(echoed, &number, i);
                module.setParam(echoed, &number, i);
            }
        }
        SetParams(module, plain, {Number("progress", 0.4)});
        SetParams(module, echoed, {Number("progress", 0.4)});
        EXPECT_EQ(RenderMix(module, echoed, in1, in2), RenderMix(module, plain, in1, in2))
            << effect->frei0r;
        module.destruct(plain);
        module.destruct(echoed);
    }
}

// Histories that end with the same values give the same frame: a value set away and back
// (the abuse that found 4,941 pixels changed by duration 0.93 and back to 0.3), the same
// assignments in another order, a preset chosen and left, reverse set and cleared.
struct History {
    const char* name;
    const Effect* effect;
    std::vector<std::vector<ParamValue>> histories;  // all end with the same values
};
void PrintTo(const History& c, std::ostream* out) { *out << c.name; }

class Frei0rHistory : public ::testing::TestWithParam<History> {};

TEST_P(Frei0rHistory, SameValuesGiveTheSameFrame) {
    const History& c = GetParam();
    const Frei0rModule& module = Load(*c.effect).frei0r;
    const int32_t width = 96, height = 54;
    const std::vector<uint32_t> in1 = MixPicture(width, height, 7), in2 = MixPicture(width, height, 8);
    std::vector<uint32_t> first;
    for (size_t h = 0; h < c.histories.size(); ++h) {
        f0r_instance_t instance = module.construct(width, height);
        ASSERT_TRUE(SetParams(module, instance, c.histories[h]));
        const std::vector<uint32_t> frame = RenderMix(module, instance, in1, in2);
        module.destruct(instance);
        if (h == 0) {
            first = frame;
            continue;
        }
        size_t differing = 0;
        for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != first[i];
        EXPECT_EQ(differing, 0u) << "history " << h;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, Frei0rHistory,
    ::testing::Values(
        History{"cuboids_duration_away_and_back", &kCuboids,
                {{Number("progress", 0.5)},
                 {Number("duration", 0.93), Number("duration", 0.3), Number("progress", 0.5)},
                 {Number("duration", 30), Number("progress", 0.5)}}},
        History{"cuboids_zmove_away_and_back", &kCuboids,
                {{Number("zMove", 0.2), Number("progress", 0.5)},
                 {Number("zMove", 0.77), Number("progress", 0.5), Number("zMove", 0.2)}}},
        History{"cuboids_order_and_presets", &kCuboids,
                {{Text("preset", "high fly"), Number("columns", 0.04), Text("direction", "DBT"),
                  Number("progress", 0.6)},
                 {Number("columns", 0.04), Text("direction", "DBT"), Text("preset", "wave"),
                  Number("progress", 0.6), Text("preset", "high fly")},
                 {Text("preset", "custom"), Number("progress", 0.6), Text("direction", "DIN"),
                  Number("columns", 0.5), Text("preset", "high fly"), Text("direction", "DBT"),
                  Number("columns", 8)}}},
        History{"marbles_time_move_away_and_back", &kMarbles,
                {{Number("progress", 0.5)},
                 {Number("timeMove", 0.9), Number("progress", 0.5), Number("timeMove", 0.7),
                  Number("timeMove", 0.4)},
                 {Number("progress", 0.1), Number("reverse", 1), Number("reverse", 0),
                  Number("progress", 0.5)}}},
        History{"marbles_presets_and_fields", &kMarbles,
                {{Text("preset", "Random Sample"), Number("relRotateZ", -45), Number("progress", 0.4)},
                 {Number("relRotateZ", -45), Text("preset", "Board Sample"), Number("progress", 0.4),
                  Number("relRotateZ", 0.9), Text("preset", "random sample"),
                  Number("relRotateZ", -45)}}}),
    [](const ::testing::TestParamInfo<History>& info) { return std::string(info.param.name); });

// With MLT's in and out points and the frame rate (framesPer1000s), the frame's time gives the
// progress: frame k of a transition from in to out is drawn at k / (out - in) whatever the
// progress parameter says, frames past out at 1; reverse counts from the end. Without a rate
// (GStreamer, a hand-made melt command) or with out not above in, progress is in charge.
TEST(Frei0rParams, MltPositionGivesTheProgress) {
    struct Case {
        const char* name;
        double in, out, rate, time;
        bool reverse;
        double progress;  // what the frame must equal
    };
    const double ntsc = 30000.0 / 1001;
    const Case cases[] = {
        {"first frame", 10, 34, 25000, 0.0, false, 0.0},
        {"frame 7 of 25", 10, 34, 25000, 7 / 25.0, false, 7 / 24.0},
        {"last frame", 10, 34, 25000, 24 / 25.0, false, 1.0},
        {"past the end", 10, 34, 25000, 30 / 25.0, false, 1.0},
        {"29.97 fps, frame 2000 of 2400", 0, 2399, 29970, 2000 / ntsc, false, 2000 / 2399.0},
        {"reversed", 10, 34, 25000, 6 / 25.0, true, 18 / 24.0},
        {"no rate: progress", 10, 34, 0, 7 / 25.0, false, 0.9},
        {"out not above in: progress", 10, 10, 25000, 7 / 25.0, false, 0.9},
        {"negative time: progress", 10, 34, 25000, -1, false, 0.9},
    };
    const Frei0rModule& module = Load(kCuboids).frei0r;
    const std::vector<uint32_t> in1 = MixPicture(48, 30, 9), in2 = MixPicture(48, 30, 10);
    for (const Case& c : cases) {
        f0r_instance_t mlt = module.construct(48, 30), plain = module.construct(48, 30);
        ASSERT_TRUE(SetParams(module, mlt,
                              {Number("progress", 0.9), Number("in", c.in), Number("out", c.out),
                               Number("framesPer1000s", c.rate),
                               Number("reverse", c.reverse ? 1 : 0)}));
        ASSERT_TRUE(SetParams(module, plain, {Number("progress", c.progress)}));
        EXPECT_EQ(RenderMix(module, mlt, in1, in2, c.time), RenderMix(module, plain, in1, in2))
            << c.name;
        module.destruct(mlt);
        module.destruct(plain);
    }
}

// The plug-in describes itself as a mixer of RGBA frames whose first parameters are progress,
// preset, reverse and MLT's framesPer1000s, in and out; every parameter has a name, a type
// and an explanation.
TEST(Frei0rParams, DescribeAMixerWithProgressFirst) {
    for (const Effect* effect : {&kCuboids, &kMarbles}) {
        const Frei0rModule& module = Load(*effect).frei0r;
        f0r_plugin_info_t info{};
        module.getPluginInfo(&info);
        EXPECT_STREQ(info.name, effect->frei0r);
        EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
        EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
        EXPECT_EQ(FindParam(module, "progress"), 0);
        EXPECT_EQ(FindParam(module, "preset"), 1);
        EXPECT_EQ(FindParam(module, "reverse"), 2);
        EXPECT_EQ(FindParam(module, "framesPer1000s"), 3);
        EXPECT_EQ(FindParam(module, "in"), 4);
        EXPECT_EQ(FindParam(module, "out"), 5);
        for (int i = 0; i < info.num_params; ++i) {
            f0r_param_info_t param{nullptr, -1, nullptr};
            module.getParamInfo(&param, i);
            ASSERT_NE(param.name, nullptr);
            ASSERT_NE(param.explanation, nullptr) << param.name;
            EXPECT_TRUE(param.type == F0R_PARAM_BOOL || param.type == F0R_PARAM_DOUBLE ||
                        param.type == F0R_PARAM_STRING)
                << param.name;
        }
    }
    EXPECT_EQ(FindParam(Load(kCuboids).frei0r, "outline"), -1);  // not offered by the dialog
}

// Calls a careless host might make: none of them crashes or writes where it should not.
TEST(Frei0rHostFaults, NullsUnknownIndicesAndEmptySizes) {
    const Frei0rModule& module = Load(kCuboids).frei0r;
    f0r_instance_t empty = module.construct(0, 0);
    std::vector<uint32_t> pixel(1, 0xABCDEF01u);
    if (empty != nullptr) {
        module.update2(empty, 0, pixel.data(), pixel.data(), nullptr, pixel.data());
        module.destruct(empty);
    }
    EXPECT_EQ(pixel[0], 0xABCDEF01u);

    f0r_instance_t instance = module.construct(4, 3);
    double number = 0.5;
    const char* nothing = nullptr;
    module.setParam(instance, &number, -1);
    module.setParam(instance, &number, 999);
    module.setParam(instance, nullptr, 0);
    module.setParam(instance, &nothing, FindParam(module, "direction"));
    module.getParam(instance, &number, 999);
    module.setParam(nullptr, &number, 0);
    module.update2(nullptr, 0, pixel.data(), pixel.data(), nullptr, pixel.data());
    std::vector<uint32_t> in(12, 0xFF00FF00u), out(13, 0x01020304u);
    module.update2(instance, 0, in.data(), nullptr, nullptr, out.data());
    EXPECT_EQ(out[0], 0x01020304u);
    module.update2(instance, 0, in.data(), in.data(), nullptr, out.data());
    EXPECT_EQ(out[12], 0x01020304u);  // one past the frame stays untouched
    // The single-input call renders from the picture to itself.
    module.update(instance, 0, in.data(), out.data());
    EXPECT_EQ(out[12], 0x01020304u);
    module.destruct(instance);
    module.destruct(nullptr);
}

// Several instances with different sizes rendering at once on several threads each give the
// frame one instance gives alone.
TEST(Frei0rThreads, InstancesOnSeveralThreadsGiveTheSameFrames) {
    const Frei0rModule& module = Load(kMarbles).frei0r;
    const int32_t sizes[][2] = {{48, 36}, {37, 29}, {48, 36}, {20, 50}};
    std::vector<std::vector<uint32_t>> alone, together(4);
    for (const auto& size : sizes) {
        f0r_instance_t instance = module.construct(size[0], size[1]);
        SetParams(module, instance, {Number("progress", 0.5)});
        alone.push_back(RenderMix(module, instance, MixPicture(size[0], size[1], 3),
                                  MixPicture(size[0], size[1], 4)));
        module.destruct(instance);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const int32_t w = sizes[t][0], h = sizes[t][1];
            f0r_instance_t instance = module.construct(w, h);
            SetParams(module, instance, {Number("progress", 0.5)});
            for (int repeat = 0; repeat < 5; ++repeat) {
                together[t] = RenderMix(module, instance, MixPicture(w, h, 3), MixPicture(w, h, 4));
            }
            module.destruct(instance);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(together[t], alone[t]) << "thread " << t;
}

// A host that calls one instance from several threads at once (melt with threads on the
// transition) gets, from every call, the frame a lone call gives: no call draws into frames
// another call is using.
TEST(Frei0rThreads, CallsOnOneInstanceFromSeveralThreadsGiveTheLoneFrame) {
    for (const Effect* effect : {&kCuboids, &kMarbles}) {
        const Frei0rModule& module = Load(*effect).frei0r;
        constexpr int32_t kWidth = 160, kHeight = 90;
        const std::vector<uint32_t> in1 = MixPicture(kWidth, kHeight, 5);
        const std::vector<uint32_t> in2 = MixPicture(kWidth, kHeight, 6);
        f0r_instance_t instance = module.construct(kWidth, kHeight);
        SetParams(module, instance, {Number("progress", 0.45)});
        const std::vector<uint32_t> alone = RenderMix(module, instance, in1, in2);
        constexpr int kThreads = 4, kFrames = 12;
        std::vector<int> differing(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int frame = 0; frame < kFrames; ++frame) {
                    if (RenderMix(module, instance, in1, in2) != alone) ++differing[t];
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        module.destruct(instance);
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(differing[t], 0) << effect->frei0r << " thread " << t;
        }
    }
}

// An instance made when its frames cannot be had shows the first input, opaque, instead of
// leaving the output as it was. Exits 0 when it does.
[[noreturn]] void RenderWithoutRoomForFrames() {
    const Frei0rModule& module = Load(kCuboids).frei0r;
    constexpr int32_t kWidth = 1500, kHeight = 1500;
    const std::vector<uint32_t> in1 = MixPicture(kWidth, kHeight, 1);
    const std::vector<uint32_t> in2 = MixPicture(kWidth, kHeight, 2);
    std::vector<uint32_t> out(in1.size(), 0x12345678u);
    LimitAddressSpace(4 << 20);  // far below the three host frames
    f0r_instance_t instance = module.construct(kWidth, kHeight);
    if (instance == nullptr) std::_Exit(2);
    module.update2(instance, 0.0, in1.data(), in2.data(), nullptr, out.data());
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != (in1[i] | 0xFF000000u)) std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(Frei0rHostFaults, FramesThatCannotBeHadShowTheFirstInput) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer needs address space of its own";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RenderWithoutRoomForFrames(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
