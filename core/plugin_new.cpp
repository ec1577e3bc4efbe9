// The C++ allocation operators of the Windows plug-ins, on the C runtime's heap. The plug-ins
// are built without exceptions and allocate only with the nothrow forms; defining the
// operators here keeps the C++ runtime's exception support (with its 18 KB emergency pool and
// its semaphores, which stay behind when a host unloads the DLL) out of the DLL. The plain
// forms return null on failure like the nothrow ones, since nothing could catch a throw.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) { return std::malloc(size != 0 ? size : 1); }
void* operator new[](std::size_t size) { return std::malloc(size != 0 ? size : 1); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
