// vfxhost samples: writes the two built-in pictures, e.g. to try other tools on the same input.
#include "commands.h"
#include "host_error.h"
#include "pending_file.h"
#include "png_encoder.h"
#include "sample_pictures.h"

int RunSamples(const CommandLine& line) {
    if (line.inputs.size() != 2) FailUsage("samples takes two output names (A.png B.png)");
    const int32_t width = line.width > 0 ? line.width : 640;
    const int32_t height = line.height > 0 ? line.height : 360;
    // Both files are opened before either is written and named only when both are complete,
    // so a second name that cannot be written leaves no first picture behind.
    std::vector<PendingFile> files;
    files.emplace_back(line.inputs[0]);
    files.emplace_back(line.inputs[1]);
    WritePendingFile(files[0], EncodePng(SampleSunset(width, height)));
    WritePendingFile(files[1], EncodePng(SampleShapes(width, height)));
    CommitPendingFiles(files);
    return 0;
}
