// The SSE2 copy of Marbles' per-pixel vector code, and the choice between the copies.
#include "core/vector_path.h"
#include "marbles_vector_body.h"

extern const MarblesVectorCode kMarblesSse2Code = kThisPathCode;

const MarblesVectorCode& ActiveMarblesCode() {
    return ActiveVectorPath() == VectorPath::Avx2 ? kMarblesAvx2Code : kMarblesSse2Code;
}
