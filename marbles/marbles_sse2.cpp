// The SSE2 copy of Marbles' per-pixel vector code, and the choice between the copies.
#include "core/vector_path.h"
#include "marbles_vector_body.h"

extern const MarblesVectorCode kMarblesSse2Code = kThisPathCode;

const MarblesVectorCode& MarblesCodeFor(VectorPath path) {
    switch (path) {
        case VectorPath::Avx512: return kMarblesAvx512Code;
        case VectorPath::Avx2: return kMarblesAvx2Code;
        case VectorPath::Sse2: break;
    }
    return kMarblesSse2Code;
}

const MarblesVectorCode& ActiveMarblesCode() { return MarblesCodeFor(ActiveVectorPath()); }
