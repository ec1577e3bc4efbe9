/* The Cuboids plug-in's texts: the string table (101 to 103 its names, 104 to 110 the preset
   names in preset order) and its file description. Read by the resource script and by the
   Linux build alike. */
#pragma once

#define CUBOIDS_STRING_TABLE(ENTRY) \
    ENTRY(101, "Cuboids-Morvak")    \
    ENTRY(102, "Morvak")            \
    ENTRY(103, "Cuboids")           \
    ENTRY(104, "big block")         \
    ENTRY(105, "weird slices 1")    \
    ENTRY(106, "weird slices 2")    \
    ENTRY(107, "wave")              \
    ENTRY(108, "high fly")          \
    ENTRY(109, "twisted slices")    \
    ENTRY(110, "weird slices 3")

#define CUBOIDS_FIRST_PRESET_STRING 104
#define CUBOIDS_DESCRIPTION "Effect plug-in DLL for Ulead VideoStudio (Cuboids)"
#define CUBOIDS_FILE_NAME "morvak20.vfx"
