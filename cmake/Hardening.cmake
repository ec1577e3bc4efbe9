# The hardening Debian asks of the binaries it ships, for every native Linux binary of the
# project (the plug-ins, the frei0r plug-ins, vfxhost and the tests alike): checked buffer
# functions and read-only relocations bound at load time. Neither changes a computed value;
# the frame digests and the Windows comparisons hold. Not for the Windows builds, nor for the
# sanitizer and fuzzer builds, which bring their own checks.
if(WIN32 OR SANITIZE OR FUZZ)
  return()
endif()
# _FORTIFY_SOURCE needs optimisation: Release and RelWithDebInfo builds.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro,-z,now)
