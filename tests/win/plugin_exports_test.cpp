// The plug-in files export exactly what the host looks up: three functions, by undecorated
// name and by ordinals 1 to 3.
#include "plugin_fixture.h"

using PluginExportsTest = LoadedPluginTest;

TEST_P(PluginExportsTest, NamesAndOrdinalsGiveTheSameThreeFunctions) {
    const char* const names[] = {"vxDLLApplyEffect", "vxDLLGetDefault", "vxDLLGetEffInfo"};
    for (int ordinal = 1; ordinal <= 3; ++ordinal) {
        const FARPROC byName = GetProcAddress(module_, names[ordinal - 1]);
        // The ordinal travels in the low word of the pointer argument. Ordinal 2 is paired with
        // names[1], so the array order matters.
        const FARPROC byOrdinal = GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
        // Two failed lookups would compare equal below, so null is ruled out first.
        EXPECT_NE(byName, nullptr) << names[ordinal - 1];
        EXPECT_EQ(byName, byOrdinal) << names[ordinal - 1] << " is not ordinal " << ordinal;
    }
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(4)), nullptr);
    // Still fits in 16 bits, so it is looked up as an ordinal and not read as a name pointer.
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(0x8000)), nullptr);
    for (const char* decorated : {"_vxDLLApplyEffect", "_vxDLLGetDefault", "_vxDLLGetEffInfo", "DllMain"}) {
        EXPECT_EQ(GetProcAddress(module_, decorated), nullptr) << decorated;
    }
}

INSTANTIATE_FOR_ALL_PLUGINS(PluginExportsTest);
