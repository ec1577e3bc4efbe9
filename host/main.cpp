// vfxhost: a command-line host for the transition plug-ins.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "ffmpeg_util.h"
#include "host_error.h"
#include "interrupt_watch.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        // Inside the try because it throws HostError when its thread cannot be started.
        StartInterruptWatch();
        const CommandLine line = ParseCommandLine(arguments);
        SetFfmpegLogging(line.verbose);
        if (line.command == "help") {
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        }
        if (line.command == "info") return RunInfo(line);
        if (line.command == "render") return RunRender(line);
        if (line.command == "join") return RunJoin(line);
        // Any command not matched above ends up here, so a new one needs its own test before this
        // line.
        return RunSamples(line);
    } catch (const HostError& error) {
        // The commands' local objects are already destroyed by the time this prints, since the
        // exception has unwound them.
        std::fprintf(stderr, "vfxhost: %s\n", error.what());
        return error.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vfxhost: out of memory\n");
        return kStatusFailure;
    }
}
