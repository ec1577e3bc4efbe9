/*
 * Puts a fixed prefix before the effect's key.
 */
#include "frei0r_effect.h"

std::string Frei0rName(const EffectDescriptor& effect) {
    return std::string("morvak_") + effect.key;
}
