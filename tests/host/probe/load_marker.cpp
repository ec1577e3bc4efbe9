// A library that is no plug-in and leaves a file "marker-loaded" in the working folder when it
// is loaded, so tests can tell whether the host loaded it.
#include <cstdio>

__attribute__((constructor)) static void MarkLoaded() {
    if (std::FILE* file = std::fopen("marker-loaded", "w")) std::fclose(file);
}

extern "C" __attribute__((visibility("default"))) int vxDLLGetEffInfo(void*) { return 0; }
