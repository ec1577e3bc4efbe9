// The frei0r mixer2 exports of one effect (FREI0R_EFFECT names its descriptor). An instance
// keeps its parameters and its reusable frames only; nothing is shared between instances, so
// several instances may render on several threads at once.
extern "C" {
#include <frei0r.h>
}

#include <new>
#include <string>

#include FREI0R_EFFECT_HEADER
#include "frei0r_effect.h"
#include "frei0r_frame.h"
#include "frei0r_params.h"

#define FREI0R_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const EffectDescriptor& kEffect = FREI0R_EFFECT;

struct Instance {
    ParamState params;
    HostFrames frames;
};

}  // namespace

FREI0R_EXPORT int f0r_init() { return 1; }

FREI0R_EXPORT void f0r_deinit() {}

FREI0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (info == nullptr) return;
    static const std::string name = Frei0rName(kEffect);
    info->name = name.c_str();
    info->author = "Morvak";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 2;
    info->minor_version = 0;
    info->num_params = ParamCount(kEffect);
    info->explanation = kEffect.explanation;
}

FREI0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
    ParamDescription param;
    if (info == nullptr || !DescribeParam(kEffect, index, &param)) return;
    info->name = param.name;
    info->explanation = param.explanation;
    switch (param.type) {
        case ParamType::Bool: info->type = F0R_PARAM_BOOL; break;
        case ParamType::Double: info->type = F0R_PARAM_DOUBLE; break;
        case ParamType::String: info->type = F0R_PARAM_STRING; break;
    }
}

// Any size, odd ones included; a size without a host frame gives an instance that leaves the
// output as it is.
FREI0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    Instance* instance = new (std::nothrow) Instance{DefaultParamState(kEffect), HostFrames{}};
    if (instance != nullptr) AllocateHostFrames(width, height, &instance->frames);
    return instance;
}

FREI0R_EXPORT void f0r_destruct(f0r_instance_t instance) { delete static_cast<Instance*>(instance); }

FREI0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance == nullptr) return;
    SetParam(kEffect, static_cast<Instance*>(instance)->params, index, param);
}

FREI0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance == nullptr) return;
    GetParam(kEffect, static_cast<Instance*>(instance)->params, index, param);
}

FREI0R_EXPORT void f0r_update2(f0r_instance_t instance, double time, const uint32_t* in1,
                               const uint32_t* in2, const uint32_t* /*in3*/, uint32_t* out) {
    Instance* self = static_cast<Instance*>(instance);
    if (self == nullptr || in1 == nullptr || in2 == nullptr || out == nullptr) return;
    if (self->frames.width == 0) return;
    std::vector<uint8_t> settings = SettingsRecord(kEffect, self->params);
    RenderFrei0rFrame(self->frames, kEffect.renderFrame, RenderProgress(self->params, time),
                      settings.data(), in1, in2, out);
}

// A mixer has no single input; a host that calls this anyway gets the input back.
FREI0R_EXPORT void f0r_update(f0r_instance_t instance, double time, const uint32_t* in,
                              uint32_t* out) {
    f0r_update2(instance, time, in, in, nullptr, out);
}
