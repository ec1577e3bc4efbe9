// The commands of vfxhost; each returns the exit status or fails with a HostError.
#pragma once

#include "command_line.h"

int RunInfo(const CommandLine& line);
int RunRender(const CommandLine& line);
int RunJoin(const CommandLine& line);
int RunSamples(const CommandLine& line);
