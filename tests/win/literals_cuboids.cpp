#include <iterator>

#include "plugin_literals.h"

namespace {

// "wave": impact 0.5, gloss 1, 12 x 12 cells, duration 0.3, zMove 0.2, from the centre out,
// random rotation, no outline.
const LiteralField kDefault[] = {
    {0, 4, 0x3F000000}, {4, 4, 1},  {8, 4, 12}, {12, 4, 12}, {16, 4, 0x3E99999A},
    {20, 4, 0x3E4CCCCD}, {24, 4, 6}, {28, 4, 0}, {32, 4, 0},  {36, 4, 0},
};

}  // namespace

extern const PluginLiterals kLiterals_cuboids = {40, kDefault, std::size(kDefault), 80};
