#include "app/large_pages.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <cstdint>
#include <new>

namespace corvina::app {

namespace {

#ifndef _WIN32
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this, the heap is as good and wastes no page.
constexpr std::size_t kLarge = std::size_t{1} << 20;

std::size_t roundedUp(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}
#endif

}  // namespace

void* allocateLarge(std::size_t bytes) {
#ifdef _WIN32
    // Windows gives large pages only to a privileged process: the heap it is.
    return ::operator new(bytes);
#else
    if (bytes < kLarge)
        return ::operator new(bytes);
    // A large page must lie on a boundary of its size: ask for one page
    // more and give back what lies outside the aligned part.
    const std::size_t size = roundedUp(bytes);
    void* mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kLargePage;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
#endif
}

void freeLarge(void* memory, std::size_t bytes) {
    if (memory == nullptr)
        return;
#ifdef _WIN32
    (void)bytes;
    ::operator delete(memory);
#else
    if (bytes < kLarge)
        ::operator delete(memory);
    else
        ::munmap(memory, roundedUp(bytes));
#endif
}

}  // namespace corvina::app
