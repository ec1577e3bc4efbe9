// The command line of vfxhost: the command, its inputs and every option, checked and parsed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame_render.h"
#include "settings_record.h"

struct CommandLine {
    std::string command;              // info, render, join, samples or help
    std::vector<std::string> inputs;  // the words after the command that are no options
    std::string effect = "cuboids";   // plug-in name or path
    std::string pluginFolder;
    std::string output;
    std::string format;
    SettingsOptions settings;

    int32_t width = 0, height = 0;  // --size; 0 when not given
    bool rectGiven = false;
    RequestRectangle rect{0, 0, 0, 0};
    bool halfHeight = false;
    FieldOrder fields = FieldOrder::None;

    int32_t frames = 0;        // 0 when not given
    double duration = 2.0;     // seconds
    bool durationGiven = false;
    int32_t rateNum = 25, rateDen = 1;  // frames a second
    bool rateGiven = false;
    bool atGiven = false;
    float at = 0;              // --at: one frame at this progress

    bool scale = false;
    int32_t threads = 0;
    bool timing = false;
    bool quiet = false;
    bool verbose = false;

    double overlap = 1.0;      // join: seconds the clips overlap
    bool overlapGiven = false;
    int32_t overlapFrames = 0; // join: frames, when given so
    double still = 3.0;        // join: seconds a picture stands for
    int32_t crf = 18;
    std::string speed = "medium";
    int32_t sheetColumns = 0;
};

// Parses the arguments after the program name; fails with a usage error naming the option.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The help text.
std::string UsageText();
