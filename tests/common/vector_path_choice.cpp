// The benchmarks and the fuzzers take VFX_VECTOR_PATH=sse2 to run the SSE2 copies of the
// per-pixel work on a processor with AVX2 (to measure them, to search them for reads outside the
// pictures, and to run under tools that emulate the processor without every AVX encoding, such
// as valgrind 3.19); VFX_VECTOR_PATH=avx2 runs the AVX2 copies on a processor with AVX-512.
// Linked into those programs as an object of its own. The plug-ins themselves read no
// environment.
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
