/* The Marbles plug-in's texts: the string table (101 to 103 its names, 104 to 108 the preset
   names; preset index i is string MarblesPresetStringId(i)) and its file description. Read by
   the resource script and by the Linux build alike. */
#pragma once

#define MARBLES_STRING_TABLE(ENTRY) \
    ENTRY(101, "Marbles-Morvak")    \
    ENTRY(102, "Morvak")            \
    ENTRY(103, "Marbles")           \
    ENTRY(104, "Board Sample")      \
    ENTRY(105, "Tub Sample")        \
    ENTRY(106, "Bump Sample")       \
    ENTRY(107, "Random Sample")     \
    ENTRY(108, "Tub Sample 2")

#define MARBLES_DESCRIPTION "Effect plug-in DLL for Ulead VideoStudio (Marbles)"
#define MARBLES_FILE_NAME "morvak18.vfx"
