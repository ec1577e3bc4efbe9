// The SSE2 copy of Marbles' per-pixel vector code, and the choice between the copies.
#include <atomic>

#include "core/vector_path.h"
#include "marbles_vector_body.h"

extern const MarblesVectorCode kMarblesSse2Code = kThisPathCode;

namespace {

std::atomic<bool> g_avx512Allowed{true};

}  // namespace

const MarblesVectorCode& ActiveMarblesCode() {
    if (ActiveVectorPath() != VectorPath::Avx2) return kMarblesSse2Code;
    const bool wide = g_avx512Allowed.load(std::memory_order_relaxed) && SupportsAvx512();
    return wide ? kMarblesAvx512Code : kMarblesAvx2Code;
}

void AllowMarblesAvx512(bool allowed) { g_avx512Allowed.store(allowed, std::memory_order_relaxed); }
