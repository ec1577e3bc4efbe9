// The benchmarks take VFX_VECTOR_PATH=sse2 to measure the SSE2 copies of the per-pixel work on a
// processor with AVX2, and to run under tools that emulate the processor without every AVX
// encoding (valgrind 3.19); VFX_VECTOR_PATH=avx2 measures the AVX2 copies on a processor with
// AVX-512. The plug-ins themselves read no environment.
#include <cstdlib>
#include <cstring>

#include "core/vector_path.h"

namespace {

const bool g_limited = [] {
    const char* asked = std::getenv("VFX_VECTOR_PATH");
    const bool sse2 = asked != nullptr && std::strcmp(asked, "sse2") == 0;
    const bool avx2 = asked != nullptr && std::strcmp(asked, "avx2") == 0;
    if (sse2 || avx2) LimitVectorPath(sse2 ? VectorPath::Sse2 : VectorPath::Avx2);
    return sse2 || avx2;
}();

}  // namespace
