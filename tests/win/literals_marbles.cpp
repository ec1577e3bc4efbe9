/*
 * Holds the Marbles default record as rows of byte offset, width and raw bits, with floats given
 * as their bit patterns (0x3F800000 is 1.0).
 */
#include <iterator>

#include "plugin_literals.h"

namespace {

// "Tub Sample". Bytes 25..27 and 33..35 are padding and keep the host's bytes.
const LiteralField kDefault[] = {
    {0, 4, 0x3CF5C28F},  {4, 4, 0x40000000},  {8, 4, 0},           {12, 4, 0x3F266666},
    {16, 4, 0x3F800000}, {20, 4, 3},          {24, 1, 0},          {28, 4, 1},
    {32, 1, 1},          {36, 4, 0},          {40, 4, 0},          {44, 4, 180},
    {48, 4, 0x3E0F5C29}, {52, 4, 0x3E4CCCCD}, {56, 4, 0x3ECCCCCD}, {60, 4, 2},
    {64, 4, 0x41200000}, {68, 4, 0x41200000}, {72, 4, 0x41200000}, {76, 4, 0},
    {80, 4, 0},          {84, 4, 0},          {88, 4, 0},          {92, 4, 0},
    {96, 4, 360},        {100, 4, 0x00FFFFFF}, {104, 4, 3000},
};

}  // namespace

// The last field starts at byte 104 and is 4 wide, hence 108.
extern const PluginLiterals kLiterals_marbles = {108, kDefault, std::size(kDefault), 148};
