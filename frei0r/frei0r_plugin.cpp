// The frei0r mixer2 exports of one effect (FREI0R_EFFECT names its descriptor). An instance
// keeps its parameters and its reusable frames only; nothing is shared between instances, so
// several instances may render on several threads at once. A host may also call one instance
// from several threads at once (melt does with threads on a transition, against frei0r's
// rule): the parameters are read and written under a lock, and a call that finds the
// instance's frames in use renders in frames of its own, so every call gives the frame of the
// parameters it read.
extern "C" {
#include <frei0r.h>
}

#include <mutex>
#include <new>
#include <string>

#include "core/frame_request.h"
#include FREI0R_EFFECT_HEADER
#include "frei0r_effect.h"
#include "frei0r_frame.h"
#include "frei0r_params.h"
#include "pool/frame_pool.h"

#define FREI0R_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const EffectDescriptor& kEffect = FREI0R_EFFECT;

struct Instance {
    ParamState params;
    HostFrames frames;
    uint32_t width, height;
    std::mutex paramsLock;  // guards params
    std::mutex framesLock;  // held by the call rendering in frames
};

}  // namespace

FREI0R_EXPORT int f0r_init() { return 1; }

// The plug-in may be unloaded next: its pool's threads end first.
FREI0R_EXPORT void f0r_deinit() { StopFramePool(); }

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
// output as it is. Frames that cannot be had now are asked for again by each call.
FREI0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    Instance* instance = new (std::nothrow) Instance{DefaultParamState(kEffect), HostFrames{},
                                                     width, height, {}, {}};
    if (instance != nullptr) AllocateHostFrames(width, height, &instance->frames);
    return instance;
}

FREI0R_EXPORT void f0r_destruct(f0r_instance_t instance) { delete static_cast<Instance*>(instance); }

FREI0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance == nullptr) return;
    Instance* self = static_cast<Instance*>(instance);
    const std::lock_guard<std::mutex> held(self->paramsLock);
    SetParam(kEffect, self->params, index, param);
}

FREI0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (instance == nullptr) return;
    Instance* self = static_cast<Instance*>(instance);
    const std::lock_guard<std::mutex> held(self->paramsLock);
    GetParam(kEffect, self->params, index, param);
}

FREI0R_EXPORT void f0r_update2(f0r_instance_t instance, double time, const uint32_t* in1,
                               const uint32_t* in2, const uint32_t* /*in3*/, uint32_t* out) {
    Instance* self = static_cast<Instance*>(instance);
    if (self == nullptr || in1 == nullptr || in2 == nullptr || out == nullptr) return;
    if (FrameStride(static_cast<int32_t>(self->width)) == 0 || self->height == 0 ||
        self->width > INT32_MAX || self->height > INT32_MAX) {
        return;
    }
    const int64_t pixels = static_cast<int64_t>(self->width) * self->height;
    std::vector<uint8_t> settings;
    float progress = 0.0f;
    try {
        const std::lock_guard<std::mutex> held(self->paramsLock);
        settings = SettingsRecord(kEffect, self->params);
        progress = RenderProgress(self->params, time);
    } catch (const std::bad_alloc&) {
        ShowFirstInput(in1, pixels, out);
        return;
    }
    std::unique_lock<std::mutex> held(self->framesLock, std::try_to_lock);
    HostFrames own;
    HostFrames* frames = &own;
    if (held.owns_lock()) {
        if (self->frames.width == 0) AllocateHostFrames(self->width, self->height, &self->frames);
        frames = &self->frames;
    } else {
        AllocateHostFrames(self->width, self->height, &own);
    }
    if (frames->width == 0) {
        ShowFirstInput(in1, pixels, out);
        return;
    }
    RenderFrei0rFrame(*frames, kEffect.renderFrame, progress, settings.data(), in1, in2, out);
}

// A mixer has no single input; a host that calls this anyway gets the input back.
FREI0R_EXPORT void f0r_update(f0r_instance_t instance, double time, const uint32_t* in,
                              uint32_t* out) {
    f0r_update2(instance, time, in, in, nullptr, out);
}
