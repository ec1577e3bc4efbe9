// The positions an options dialog slider offers for one settings field. A whole-number field
// stores the position itself; a fraction field stores position x 0.01.
#pragma once

#include <cstdint>

struct PositionRange {
    int32_t minimum;
    int32_t maximum;
};
