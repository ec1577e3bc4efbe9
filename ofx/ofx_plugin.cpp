// The bundle's binary: every registered effect as one OpenFX image-effect plug-in
// (OfxGetNumberOfPlugins, OfxGetPlugin), each action handed to ofx_actions.h. A failure to
// allocate ends the action with kOfxStatErrMemory; no exception leaves the binary.
#include <cctype>
#include <new>
#include <string>

#pragma GCC visibility push(default)
#include "ofxCore.h"
#pragma GCC visibility pop

#include "core/effect_registry.h"
#include "ofx_actions.h"
#include "ofx_suites.h"

// Starts with null pointers. The host pointer arrives through SetHost and the suites through the
// load action, in that order; the other actions rely on both.
OfxSuites g_ofx = {};

// Asks for version 1 of each suite and succeeds only when all three are there. It returns false
// when no host has been set.
bool FetchSuites() {
    if (g_ofx.host == nullptr) return false;
    OfxHost& host = *g_ofx.host;
    g_ofx.props = static_cast<const OfxPropertySuiteV1*>(
        host.fetchSuite(host.host, kOfxPropertySuite, 1));
    g_ofx.effects = static_cast<const OfxImageEffectSuiteV1*>(
        host.fetchSuite(host.host, kOfxImageEffectSuite, 1));
    g_ofx.params = static_cast<const OfxParameterSuiteV1*>(
        host.fetchSuite(host.host, kOfxParameterSuite, 1));
    return g_ofx.props != nullptr && g_ofx.effects != nullptr && g_ofx.params != nullptr;
}

namespace {

// Raising this limit needs further MainEntry instances in kEntries, whose missing elements would
// be null.
constexpr int kMaxPlugins = 8;

// The maker's name as a reversed domain, then the effect's key: "com.morvak.cuboids".
std::string Identifier(const EffectDescriptor& effect) {
    std::string maker = effect.makerName;
    // tolower is undefined for negative values other than EOF, so a plain char must go through
    // unsigned char first.
    for (char& c : maker) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "com." + maker + "." + effect.key;
}

// Compares action names as text, since the host may pass its own copy of the string. Failures come
// back as status codes.
OfxStatus Dispatch(const EffectDescriptor& effect, const char* action, const void* handle,
                   OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    const std::string name = action != nullptr ? action : "";
    // Load is handled ahead of the check below because it is the action that fills in the suites.
    if (name == kOfxActionLoad) return FetchSuites() ? kOfxStatOK : kOfxStatErrMissingHostFeature;
    if (g_ofx.props == nullptr) return kOfxStatFailed;  // not loaded
    OfxImageEffectHandle effectHandle =
        static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    if (name == kOfxActionDescribe) return DescribeEffect(effect, effectHandle);
    if (name == kOfxImageEffectActionDescribeInContext) {
        return DescribeEffectInContext(effect, effectHandle);
    }
    if (name == kOfxImageEffectActionGetClipPreferences) return SetClipPreferences(outArgs);
    if (name == kOfxImageEffectActionRender) return RenderEffect(effect, effectHandle, inArgs);
    if (name == kOfxActionInstanceChanged) return SyncPresetParams(effect, effectHandle, inArgs);
    // Actions without special handling, such as creating an instance, are left to the host's
    // default behaviour. A null action became an empty name and ends here too.
    return kOfxStatReplyDefault;
}

// An OpenFX entry point is not told which plug-in it is called for, so each slot has its own
// function with the effect's index built in. The catch blocks matter because the caller is behind
// a C interface that exceptions must not cross.
template <int index>
OfxStatus MainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs) {
    try {
        return Dispatch(*RegisteredEffects().effects[index], action, handle, inArgs, outArgs);
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}

// The host calls this before the load action, and every plug-in of the binary stores into the same
// g_ofx.
void SetHost(OfxHost* host) { g_ofx.host = host; }

OfxPluginEntryPoint* const kEntries[kMaxPlugins] = {
    MainEntry<0>, MainEntry<1>, MainEntry<2>, MainEntry<3>,
    MainEntry<4>, MainEntry<5>, MainEntry<6>, MainEntry<7>,
};

struct Plugins {
    std::string identifiers[kMaxPlugins];
    OfxPlugin plugins[kMaxPlugins];
    int count;
};

// Made once, on the first request; the host may keep the pointers for as long as the binary
// is loaded.
Plugins& BundlePlugins() {
    static Plugins table = [] {
        Plugins made{};
        for (const EffectDescriptor* effect : RegisteredEffects()) {
            // Effects registered after the eighth are left out.
            if (made.count == kMaxPlugins) break;
            // Slot i is paired with MainEntry<i>, which looks up effects[i], so this loop must
            // walk the effects in that same order and skip none.
            const int i = made.count++;
            made.identifiers[i] = Identifier(*effect);
            // The plug-in API is version 1, and 2, 0 are the plug-in's own major and minor
            // version.
            made.plugins[i] = {kOfxImageEffectPluginApi, 1, made.identifiers[i].c_str(), 2, 0,
                               SetHost, kEntries[i]};
        }
        return made;
    }();
    return table;
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

OfxExport int OfxGetNumberOfPlugins(void) { return BundlePlugins().count; }

// The pointer refers to the shared static table, so the host must not free it. An index outside 0
// to count - 1 gives null.
OfxExport OfxPlugin* OfxGetPlugin(int nth) {
    Plugins& table = BundlePlugins();
    if (nth < 0 || nth >= table.count) return nullptr;
    return &table.plugins[nth];
}

}  // extern "C"
#pragma GCC visibility pop
