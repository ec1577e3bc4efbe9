/*
 * Opens a frei0r plug-in and drives it through the function pointers kept in Frei0rModule.
 * LoadFrei0rModule must succeed first, as the other functions call those pointers unchecked.
 * SetParams finds each index through FindParam, and RenderMix draws with the values the instance
 * then holds.
 */
#include "frei0r_module.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool Resolve(void* handle, const char* name, Function* function, std::string* error) {
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    if (*function == nullptr) *error = std::string("missing ") + name;
    return *function != nullptr;
}

}  // namespace

bool LoadFrei0rModule(const std::string& path, Frei0rModule* module, std::string* error) {
    module->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle == nullptr) {
        *error = dlerror();
        return false;
    }
    void* h = module->handle;
    // Stops at the first missing function, so error names that one and later pointers stay
    // unassigned. f0r_init is only looked up; running it is left to the caller.
    return Resolve(h, "f0r_init", &module->init, error) &&
           Resolve(h, "f0r_deinit", &module->deinit, error) &&
           Resolve(h, "f0r_get_plugin_info", &module->getPluginInfo, error) &&
           Resolve(h, "f0r_get_param_info", &module->getParamInfo, error) &&
           Resolve(h, "f0r_construct", &module->construct, error) &&
           Resolve(h, "f0r_destruct", &module->destruct, error) &&
           Resolve(h, "f0r_set_param_value", &module->setParam, error) &&
           Resolve(h, "f0r_get_param_value", &module->getParam, error) &&
           Resolve(h, "f0r_update", &module->update, error) &&
           Resolve(h, "f0r_update2", &module->update2, error);
}

int FindParam(const Frei0rModule& module, const std::string& name) {
    f0r_plugin_info_t info{};
    module.getPluginInfo(&info);
    for (int i = 0; i < info.num_params; ++i) {
        f0r_param_info_t param{};
        module.getParamInfo(&param, i);
        if (param.name != nullptr && name == param.name) return i;
    }
    return -1;
}

bool SetParams(const Frei0rModule& module, f0r_instance_t instance,
               const std::vector<ParamValue>& values) {
    // Assignments go in list order, and an unknown name ends the loop with the earlier ones
    // already made.
    for (const ParamValue& value : values) {
        const int index = FindParam(module, value.name);
        if (index < 0) return false;
        // frei0r takes a pointer to the value, so a text goes in as the address of a char pointer
        // and a bool as a double.
        if (value.text != nullptr) {
            const char* text = value.text;
            module.setParam(instance, &text, index);
        } else {
            double number = value.number;
            module.setParam(instance, &number, index);
        }
    }
    return true;
}

std::vector<uint32_t> RenderMix(const Frei0rModule& module, f0r_instance_t instance,
                                const std::vector<uint32_t>& in1, const std::vector<uint32_t>& in2,
                                double time) {
    // The fill value lets pixels the plug-in leaves unwritten show up in a comparison.
    std::vector<uint32_t> out(in1.size(), 0x12345678u);
    module.update2(instance, time, in1.data(), in2.data(), nullptr, out.data());
    return out;
}
