/*
 * Keeps a fixed table of 64 watched address ranges and a SIGBUS handler, installed once by the
 * first call to watch, that consults it. When a bus error falls inside a watched range, the
 * handler maps an anonymous read-only zero page over the faulting page and flags that slot, so the
 * failed read resumes and sees zeros. Faults anywhere else go on to whatever handler was installed
 * before. A slot is free while its begin is 0.
 */
#include "shrink_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace corvina::shrink_guard {

namespace {

struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> shrank{false};
};

constexpr int kSlots = 64;
Slot slots[kSlots];
struct sigaction previous {};

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        if (address >= slot.begin.load() && address < slot.end.load()) {
            // Put a page of zeros where the file's page was; the read that
            // failed is then simply done again.
            const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
            // Rounds down to the page start, since the page size is a power of two: with 4096,
            // address 0x12345 becomes 0x12000.
            void* at = reinterpret_cast<void*>(address & ~(page - 1));
            if (::mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED) {
                slot.shrank.store(true);
                return;
            }
        }
    }
    // Not a watched mapping: whatever handled bus errors before does.
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);  // the failing read, done again, ends the program
    }
}

void install() {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
}

}  // namespace

int watch(const void* begin, std::size_t size) {
    static std::once_flag installed;
    std::call_once(installed, install);
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    for (int i = 0; i < kSlots; ++i) {
        std::uintptr_t free = 0;
        // Claiming by compare-exchange from 0 means two threads watching at once never take the
        // same slot.
        if (slots[i].begin.compare_exchange_strong(free, from)) {
            // Until end is stored, it is still 0 from start-up or unwatch, so the handler's range
            // test cannot match a half-filled slot.
            slots[i].shrank.store(false);
            slots[i].end.store(from + size);
            return i;
        }
    }
    return -1;
}

void unwatch(int slot) {
    if (slot < 0)
        return;
    // end is cleared first, which empties the range at once; begin is freed for reuse only after
    // that.
    slots[slot].end.store(0);
    slots[slot].begin.store(0);
}

bool shrank(int slot) {
    return slot >= 0 && slots[slot].shrank.load();
}

}  // namespace corvina::shrink_guard
