// The engine sizes some buffers from header fields: a 17-byte .lzma may ask for a 4 GiB
// dictionary. In the program such a request either fails (the engine answers "out of memory") or
// is granted by the kernel's overcommit and never touched; either way the input ends in an error
// for that archive. Under the fuzzer, AddressSanitizer and libFuzzer's malloc limit report the
// request itself as a crash, so this target fails every request over a bound the program's way:
// operator new throws std::bad_alloc, and the C allocator calls the engine makes directly
// (MyAlloc, z7_AlignedAlloc, BigAlloc) return null, through the linker's --wrap of the C
// functions. Everything below the bound still goes to the sanitizer's allocator, so leaks,
// overflows and the growth past -rss_limit_mb of many smaller allocations are still reported.
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

// Far beyond any archive of the seeds, below the fuzzer's memory limit (-rss_limit_mb=2048), which
// would report the request itself as a crash.
constexpr std::size_t kLargestAllocation = std::size_t(1) << 30;

bool Refused(std::size_t size) {
    return size > kLargestAllocation;
}

} // namespace

extern "C" {

void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* memory, std::size_t size);
void* __real_aligned_alloc(std::size_t alignment, std::size_t size);
int __real_posix_memalign(void** memory, std::size_t alignment, std::size_t size);

void* __wrap_malloc(std::size_t size) {
    if (Refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total) || Refused(total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_calloc(count, size);
}

// A refused growth leaves the old block as it was, as a failing realloc must.
void* __wrap_realloc(void* memory, std::size_t size) {
    if (Refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_realloc(memory, size);
}

void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size) {
    if (Refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_aligned_alloc(alignment, size);
}

int __wrap_posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    if (Refused(size))
        return ENOMEM;
    return __real_posix_memalign(memory, alignment, size);
}

} // extern "C"

namespace {

// std::malloc here is the wrapped one above, so the bound holds for operator new too.
void* Allocate(std::size_t size) {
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
