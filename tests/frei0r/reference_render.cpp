// frei0r_reference PLUGIN.so WIDTH HEIGHT FRAMES IN1.rgba IN2.rgba OUT.rgba [NAME=VALUE...]
// Renders the transition straight through the frei0r plug-in, frame k of FRAMES at progress
// k / (FRAMES - 1), into raw RGBA frames: what a host's output must equal. A single frame keeps
// the progress the assignments give. A VALUE that reads as a number is set as one, anything
// else as text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "frei0r_module.h"

namespace {

std::vector<uint32_t> ReadPicture(const char* path, size_t pixels) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint32_t> picture(pixels);
    in.read(reinterpret_cast<char*>(picture.data()), static_cast<std::streamsize>(pixels * 4));
    if (!in) {
        std::fprintf(stderr, "%s: not %zu RGBA pixels\n", path, pixels);
        std::exit(2);
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s PLUGIN.so WIDTH HEIGHT FRAMES IN1 IN2 OUT [NAME=VALUE...]\n",
                     argv[0]);
        return 2;
    }
    Frei0rModule module;
    std::string error;
    if (!LoadFrei0rModule(argv[1], &module, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    const size_t pixels = static_cast<size_t>(width) * height;
    const std::vector<uint32_t> in1 = ReadPicture(argv[5], pixels);
    const std::vector<uint32_t> in2 = ReadPicture(argv[6], pixels);
    std::vector<std::string> names, texts;
    std::vector<ParamValue> params;
    for (int i = 8; i < argc; ++i) {
        const std::string assignment = argv[i];
        const size_t equals = assignment.find('=');
        names.push_back(assignment.substr(0, equals));
        texts.push_back(equals == std::string::npos ? "" : assignment.substr(equals + 1));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        char* end = nullptr;
        const double number = std::strtod(texts[i].c_str(), &end);
        const bool isNumber = !texts[i].empty() && *end == '\0';
        params.push_back({names[i].c_str(), number, isNumber ? nullptr : texts[i].c_str()});
    }
    module.init();
    f0r_instance_t instance = module.construct(width, height);
    if (!SetParams(module, instance, params)) {
        std::fprintf(stderr, "unknown parameter among the assignments\n");
        return 2;
    }
    std::ofstream out(argv[7], std::ios::binary);
    const int progressIndex = FindParam(module, "progress");
    for (int k = 0; k < frames; ++k) {
        double progress = static_cast<double>(k) / (frames - 1);
        if (frames > 1) module.setParam(instance, &progress, progressIndex);
        const std::vector<uint32_t> frame = RenderMix(module, instance, in1, in2);
        out.write(reinterpret_cast<const char*>(frame.data()),
                  static_cast<std::streamsize>(frame.size() * 4));
    }
    module.destruct(instance);
    module.deinit();
    return out ? 0 : 1;
}
