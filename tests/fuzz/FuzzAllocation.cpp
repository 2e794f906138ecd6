// The engine sizes some buffers from header fields and, in the program, turns the std::bad_alloc
// of an impossible size into its own "out of memory" result. AddressSanitizer reports such a
// request as a crash instead of failing it, so the archive target fails those requests the
// program's way. The replacements work on malloc and free, which the sanitizer still watches.
#include <cstdlib>
#include <new>

namespace {

// Far beyond any archive of the seeds, below the fuzzer's memory limit (-rss_limit_mb=2048), which
// would report the request itself as a crash.
constexpr std::size_t kLargestAllocation = std::size_t(1) << 30;

void* Allocate(std::size_t size) {
    if (size > kLargestAllocation)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    void* memory = Allocate(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
