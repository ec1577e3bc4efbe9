// What a host reads of the bundle: both effects as plug-ins of one binary in the build's
// bundle, their abilities, and in the Transition context the clips and the parameters with
// the dialog's ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/effect_registry.h"
#include "host_support.h"
#include "test_host.h"

namespace {

namespace IE = OFX::Host::ImageEffect;

// A path in lower case with forward slashes (Windows paths compare without regard to case).
std::string Lower(std::string text) {
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a signed char gives for bytes above 127.
    for (char& c : text) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The key is used unchanged, so an effect with the key "marbles" is looked up as
// "com.morvak.marbles".
std::string Identifier(const EffectDescriptor& effect) {
    return std::string("com.morvak.") + effect.key;
}

// Keeps the property's own order, so comparing the result with a vector checks the order as well
// as the contents. A property with no values gives an empty list.
std::vector<std::string> Strings(const OFX::Host::Property::Set& props, const char* name) {
    std::vector<std::string> values;
    for (int i = 0; i < props.getDimension(name); ++i) values.push_back(props.getStringProperty(name, i));
    return values;
}

// Found where OFX_PLUGIN_PATH points (the build's ofx folder, or an installed OFX/Plugins).
TEST(BundleDescribe, BothEffectsComeFromOneBinaryOfTheBundle) {
#ifdef _WIN32
    // Written in lower case because it is searched for in a path that has been through Lower.
    const std::string architecture = "win64";
#else
    const std::string architecture = "linux-x86-64";
#endif
    const char* searched = std::getenv("OFX_PLUGIN_PATH");
    // Stops the test here when the variable is unset, since the prefix search below would read
    // through the null pointer.
    ASSERT_NE(searched, nullptr);
    // At least two effects are needed for the shared-binary comparison below to compare different
    // plug-ins.
    ASSERT_GE(RegisteredEffects().count, 2);
    std::string file;
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        const std::string path = testhost::PluginFile(Identifier(*effect));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. It uses the variable's whole text with its own case and slashes, so the variable
        // has to name a single folder, spelled as the host reports it.
        EXPECT_EQ(path.rfind(searched, 0), 0u) << path;
        EXPECT_NE(Lower(path).find("/morvak.ofx.bundle/contents/" + architecture + "/morvak.ofx"),
                  std::string::npos) << path;
        // The first effect's path becomes the reference that the following ones must equal.
        if (file.empty()) file = path;
        EXPECT_EQ(path, file) << "one binary holds every effect";
    }
}

TEST(BundleDescribe, PluginsDescribeTheirNamesAndAbilities) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        IE::ImageEffectPlugin* plugin = testhost::FindPlugin(Identifier(*effect));
        ASSERT_NE(plugin, nullptr) << effect->key;
        // These are the properties of the plug-in as a whole, set before it is described for a
        // particular context.
        const OFX::Host::Property::Set& props = plugin->getDescriptor().getProps();
        EXPECT_EQ(props.getStringProperty(kOfxPropLabel), effect->displayName);
        EXPECT_EQ(props.getStringProperty(kOfxImageEffectPluginPropGrouping), effect->makerName);
        const std::vector<std::string> contexts = Strings(props, kOfxImageEffectPropSupportedContexts);
        // The order counts here: Transition has to come before General.
        EXPECT_EQ(contexts, (std::vector<std::string>{kOfxImageEffectContextTransition,
                                                      kOfxImageEffectContextGeneral}));
        EXPECT_EQ(Strings(props, kOfxImageEffectPropSupportedPixelDepths),
                  (std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}));
        // The three zeros tell the host not to split a frame between threads, not to ask for tiles
        // and not to mix image sizes. Together with the fully safe setting below, the host may
        // still run several renders at once.
        EXPECT_EQ(props.getIntProperty(kOfxImageEffectPluginPropHostFrameThreading), 0);
        EXPECT_EQ(props.getIntProperty(kOfxImageEffectPropSupportsTiles), 0);
        EXPECT_EQ(props.getIntProperty(kOfxImageEffectPropSupportsMultiResolution), 0);
        EXPECT_EQ(props.getStringProperty(kOfxImageEffectPluginRenderThreadSafety),
                  kOfxImageEffectRenderFullySafe);
    }
}

// Every numeric parameter carries a range and a display range (a host without them shows
// -1..1 or nothing); field parameters carry the dialog's positions, choices its captions.
TEST(BundleDescribe, TransitionContextParametersFollowTheFieldTables) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        IE::ImageEffectPlugin* plugin = testhost::FindPlugin(Identifier(*effect));
        ASSERT_NE(plugin, nullptr);
        IE::Descriptor* context = plugin->getContext(kOfxImageEffectContextTransition);
        ASSERT_NE(context, nullptr) << effect->key;
        std::vector<std::string> clips;
        for (const auto& clip : context->getClips()) clips.push_back(clip.first);
        // Sorting makes the comparison independent of the order in which the clips were defined.
        std::sort(clips.begin(), clips.end());
        EXPECT_EQ(clips, (std::vector<std::string>{"Output", "SourceFrom", "SourceTo"}));

        const auto& params = context->getParams();
        // Counts the numeric parameters reached, so the loop cannot pass by skipping every
        // parameter.
        int32_t checked = 0;
        for (const auto& entry : params) {
            const OFX::Host::Property::Set& props = entry.second->getProperties();
            const std::string& type = entry.second->getType();
            const bool isInt = type == kOfxParamTypeInteger;
            if (!isInt && type != kOfxParamTypeDouble && type != kOfxParamTypeRGB) continue;
            // Goes by the number of components, since a colour can carry a separate limit for each
            // channel. The getter has to match the property's type, hence the integer and double
            // forms.
            for (int i = 0; i < props.getDimension(kOfxParamPropMin); ++i) {
                const double low = isInt ? props.getIntProperty(kOfxParamPropMin, i) : props.getDoubleProperty(kOfxParamPropMin, i);
                const double high = isInt ? props.getIntProperty(kOfxParamPropMax, i) : props.getDoubleProperty(kOfxParamPropMax, i);
                const double shownLow = isInt ? props.getIntProperty(kOfxParamPropDisplayMin, i) : props.getDoubleProperty(kOfxParamPropDisplayMin, i);
                const double shownHigh = isInt ? props.getIntProperty(kOfxParamPropDisplayMax, i) : props.getDoubleProperty(kOfxParamPropDisplayMax, i);
                EXPECT_LT(low, high) << entry.first;
                // The shown range must equal the hard range, so a host's slider reaches every
                // accepted value and no other.
                EXPECT_EQ(shownLow, low) << entry.first;
                EXPECT_EQ(shownHigh, high) << entry.first;
            }
            ++checked;
        }
        EXPECT_GT(checked, 1);

        ASSERT_TRUE(params.count("Transition"));
        // Required before the at() call below, which throws when the name is absent.
        ASSERT_TRUE(params.count("preset"));
        std::vector<std::string> presets;
        for (int32_t i = 0; i < effect->presetCount; ++i) presets.push_back(effect->presetName(i));
        // The extra choice comes after the named presets, so with five presets it has index 5.
        presets.push_back("custom");
        EXPECT_EQ(Strings(params.at("preset")->getProperties(), kOfxParamPropChoiceOption), presets);

        const FieldTable table = effect->fields();
        for (int32_t i = 0; i < table.count; ++i) {
            const SettingsField& field = table.fields[i];
            std::string name = field.name;
            // Parameter names use an underscore where the field table has a dot: a field a.b is
            // offered as a_b.
            std::replace(name.begin(), name.end(), '.', '_');
            // A colour is offered even when its control is None. Other fields without a control
            // must be absent from the parameters, which the count of 0 below checks.
            const bool offered = field.control != FieldControl::None || field.type == FieldType::Colour;
            ASSERT_EQ(params.count(name), offered ? 1u : 0u) << name;
            if (!offered) continue;
            const OFX::Host::Property::Set& props = params.at(name)->getProperties();
            const std::string& type = params.at(name)->getType();
            EXPECT_EQ(props.getStringProperty(kOfxPropLabel), field.label);
            // Tested before the controls because a colour is recognised by its type, whatever its
            // control says.
            if (field.type == FieldType::Colour) {
                EXPECT_EQ(type, kOfxParamTypeRGB) << name;
            } else if (field.control == FieldControl::Choice) {
                EXPECT_EQ(type, kOfxParamTypeChoice) << name;
                const std::vector<std::string> options = Strings(props, kOfxParamPropChoiceOption);
                // Both end positions count, so 0 to 3 needs four captions. Checked before the
                // loop, which uses the option count to index valueLabels from 0, whatever the
                // minimum is.
                ASSERT_EQ(options.size(), size_t(field.positions.maximum - field.positions.minimum + 1)) << name;
                for (size_t k = 0; k < options.size(); ++k) EXPECT_EQ(options[k], field.valueLabels[k]);
            } else if (field.control == FieldControl::Switch) {
                EXPECT_EQ(type, kOfxParamTypeBoolean) << name;
            } else {
                // Any remaining control becomes an integer parameter limited to the dialog's
                // positions.
                EXPECT_EQ(type, kOfxParamTypeInteger) << name;
                EXPECT_EQ(props.getIntProperty(kOfxParamPropMin), field.positions.minimum) << name;
                EXPECT_EQ(props.getIntProperty(kOfxParamPropMax), field.positions.maximum) << name;
            }
        }
    }
}

// The rotations as the Marbles dialog shows them, and the percentages as whole numbers.
TEST(BundleDescribe, RangesAreTheDialogsNumbers) {
    struct Expected {
        const char* effect;
        const char* param;
        int low, high;
    };
    // These limits are written out rather than read from the field table. A changed position in
    // the table would still pass the previous test, which compares against that table, but fails
    // here.
    const Expected table[] = {
        {"marbles", "relRotateX", -360, 360}, {"marbles", "lightRotateZ", -360, 360},
        {"marbles", "colorHue", 0, 1000},     {"marbles", "transpStart", 0, 100},
        {"cuboids", "impact", 0, 100},        {"cuboids", "columns", 1, 200},
    };
    for (const Expected& e : table) {
        IE::ImageEffectPlugin* plugin = testhost::FindPlugin(std::string("com.morvak.") + e.effect);
        ASSERT_NE(plugin, nullptr);
        const auto& params = plugin->getContext(kOfxImageEffectContextTransition)->getParams();
        ASSERT_TRUE(params.count(e.param)) << e.param;
        const OFX::Host::Property::Set& props = params.at(e.param)->getProperties();
        // Only the display range is read here; the previous test ties it to the hard range.
        EXPECT_EQ(props.getIntProperty(kOfxParamPropDisplayMin), e.low) << e.param;
        EXPECT_EQ(props.getIntProperty(kOfxParamPropDisplayMax), e.high) << e.param;
    }
}

TEST(BundleDescribe, GeneralContextTakesTheSameClipsAndParameters) {
    for (const EffectDescriptor* effect : RegisteredEffects()) {
        IE::ImageEffectPlugin* plugin = testhost::FindPlugin(Identifier(*effect));
        ASSERT_NE(plugin, nullptr);
        IE::Descriptor* general = plugin->getContext(kOfxImageEffectContextGeneral);
        IE::Descriptor* transition = plugin->getContext(kOfxImageEffectContextTransition);
        ASSERT_NE(general, nullptr);
        // Compares counts only. The names are pinned for the Transition context above, where the
        // clips number three.
        EXPECT_EQ(general->getClips().size(), transition->getClips().size());
        EXPECT_EQ(general->getParams().size(), transition->getParams().size());
    }
}

}  // namespace
