/*
 * Gives the module-wide pointers their single definition, null until set.
 */
#include "module_state.h"

#ifdef _WIN32
HINSTANCE g_hInstance = nullptr;
#endif

void* g_dialogSettings = nullptr;
