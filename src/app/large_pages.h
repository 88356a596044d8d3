#pragma once
// Memory for big buffers that are filled in one go (the results a filter
// removes, kept for Ctrl+Z). It is taken straight from the system, in large
// pages where the system offers them, so that filling tens of megabytes
// costs a few dozen page faults rather than thousands. Small buffers come
// from the ordinary heap.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace corvina::app {

// Throws std::bad_alloc when the system has no memory to give.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* memory, std::size_t bytes);

template <class T>
struct LargePages {
    using value_type = T;
    LargePages() = default;
    template <class U>
    LargePages(const LargePages<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) { freeLarge(memory, n * sizeof(T)); }
    // resize() leaves the elements it adds as the memory holds them, for
    // the caller to write each one: no pass of zeros before the copy.
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const LargePages&, const LargePages&) { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargePages<T>>;

}  // namespace corvina::app
