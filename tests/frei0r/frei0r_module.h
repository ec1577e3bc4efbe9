// A frei0r plug-in loaded the way MLT and GStreamer load it: dlopen and the f0r_ functions by
// name. Parameters are set by their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <frei0r.h>
}

struct Frei0rModule {
    void* handle = nullptr;
    int (*init)();
    void (*deinit)();
    void (*getPluginInfo)(f0r_plugin_info_t*);
    void (*getParamInfo)(f0r_param_info_t*, int);
    f0r_instance_t (*construct)(unsigned, unsigned);
    void (*destruct)(f0r_instance_t);
    void (*setParam)(f0r_instance_t, f0r_param_t, int);
    void (*getParam)(f0r_instance_t, f0r_param_t, int);
    void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*);
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*,
                    uint32_t*);
};

// Loads path; false with a message in error when a function is missing.
bool LoadFrei0rModule(const std::string& path, Frei0rModule* module, std::string* error);

// Index of the parameter called name, or -1.
int FindParam(const Frei0rModule& module, const std::string& name);

// A parameter assignment as a host makes it: a number (double and bool) or a text.
struct ParamValue {
    const char* name;
    double number;
    const char* text;  // set for string parameters; number is then unused
};

// Sets each assignment on instance by name; false when a name is unknown.
bool SetParams(const Frei0rModule& module, f0r_instance_t instance,
               const std::vector<ParamValue>& values);

// Renders one frame from two RGBA pictures, at time seconds as MLT gives it.
std::vector<uint32_t> RenderMix(const Frei0rModule& module, f0r_instance_t instance,
                                const std::vector<uint32_t>& in1, const std::vector<uint32_t>& in2,
                                double time = 0.0);
