// A plug-in DLL loaded and started the way Windows does it: mapped and bound (pe32_image.h),
// given its implicit TLS slot, its TLS callbacks and entry point run with DLL_PROCESS_ATTACH;
// and stopped again with DLL_PROCESS_DETACH before it is unmapped.
#pragma once

#include <cstdint>
#include <string>

#include "pe32_image.h"

struct Pe32Module {
    Pe32Image image;
    uint32_t tlsIndex;
    void* tlsBlock;
};

// Loads and attaches the DLL at path; false with a message in error when anything fails.
bool LoadPe32Module(const std::string& path, Pe32Module* module, std::string* error);

// Detaches and unmaps it; false with a message when the entry point reports failure.
bool UnloadPe32Module(Pe32Module* module, std::string* error);
