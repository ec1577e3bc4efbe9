// Module-wide values of a plug-in DLL: its module handle (set when the process attaches it)
// and the settings record its options dialog edits.
#pragma once

#ifdef _WIN32
#include <windows.h>
extern HINSTANCE g_hInstance;
#endif

extern void* g_dialogSettings;
