// What the calling thread holds on the heap through operator new: its allocations less what it
// freed itself. Included by one benchmark's source file only, as it replaces the program's global
// operator new and delete. A process-wide figure (mallinfo2) also counts what the player, the
// filmstrip and the workers allocate meanwhile, which could outweigh the few hundred kilobytes
// being measured; a per-thread one cannot be disturbed by them.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace vi::bench {
inline thread_local long long threadHeapBytes = 0;
inline long long threadHeapInUse() { return threadHeapBytes; }
} // namespace vi::bench

namespace vi::bench::detail {
inline void* counted(void* p) {
    if (!p) throw std::bad_alloc();
    threadHeapBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
inline void release(void* p) noexcept {
    if (!p) return;
    threadHeapBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
inline std::size_t roundedUp(std::size_t size, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    return (size + a - 1) / a * a; // aligned_alloc wants a multiple of the alignment
}
} // namespace vi::bench::detail

void* operator new(std::size_t size) { return vi::bench::detail::counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return vi::bench::detail::counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t align) {
    return vi::bench::detail::counted(
        std::aligned_alloc(static_cast<std::size_t>(align), vi::bench::detail::roundedUp(size ? size : 1, align)));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return vi::bench::detail::counted(
        std::aligned_alloc(static_cast<std::size_t>(align), vi::bench::detail::roundedUp(size ? size : 1, align)));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) vi::bench::threadHeapBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { vi::bench::detail::release(p); }
void operator delete[](void* p) noexcept { vi::bench::detail::release(p); }
void operator delete(void* p, std::size_t) noexcept { vi::bench::detail::release(p); }
void operator delete[](void* p, std::size_t) noexcept { vi::bench::detail::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { vi::bench::detail::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { vi::bench::detail::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { vi::bench::detail::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { vi::bench::detail::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { vi::bench::detail::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { vi::bench::detail::release(p); }
