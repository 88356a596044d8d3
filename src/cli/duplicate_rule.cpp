#include "duplicate_rule.h"

#include <utility>

namespace corvina::cli {

DuplicateRule::DuplicateRule(bool keepDuplicates, Pass pass)
    : keepAll_(keepDuplicates), pass_(std::move(pass)), thread_([this] { decide(handed_); }) {}

std::string& DuplicateRule::hold(std::string_view item) {
    // The printed form of the one before is complete now.
    if (!current_.held.empty())
        current_.held.back().printedEnd = current_.printed.size();
    current_.items.append(item);
    current_.held.push_back({current_.items.size(), current_.printed.size()});
    return current_.printed;
}

void DuplicateRule::heldOne() {
    const std::size_t results = current_.held.size();
    const std::size_t bytes = current_.items.size() + current_.printed.size();
    if (results < kBatch && bytes < kBatchBytes)
        return;
    if (keepAll_)
        decide(current_);
    else if (results >= kMostHeld || bytes >= kMostHeldBytes || !thread_.busy())
        thread_.handOn([this] { std::swap(current_, handed_); });
    // else a busy thread leaves the batch to grow.
}

void DuplicateRule::settle() {
    thread_.wait();
    decide(current_);
}

void DuplicateRule::decide(Batch& batch) {
    if (batch.held.empty())
        return;
    batch.held.back().printedEnd = batch.printed.size();
    const std::size_t count = batch.held.size();
    // The items are hashed here rather than where they are held: the run's
    // thread, which also searches, has the more to do of the two.
    if (!keepAll_) {
        batch.lookups.clear();
        std::size_t begin = 0;
        for (const Held& held : batch.held) {
            batch.lookups.push_back(ResultStore::lookupOf(
                std::string_view(batch.items.data() + begin, held.itemEnd - begin)));
            begin = held.itemEnd;
        }
    }
    // Each slot is asked for a few look-ups ahead of its own: as many
    // misses in flight as the core keeps, none of them waited for alone.
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < count && k < kAhead && !keepAll_; ++k)
        seen_.prefetch(batch.lookups[k]);
    std::size_t itemBegin = 0, printedBegin = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Held& held = batch.held[k];
        if (k + kAhead < count && !keepAll_)
            seen_.prefetch(batch.lookups[k + kAhead]);
        const std::string_view item(batch.items.data() + itemBegin, held.itemEnd - itemBegin);
        if (keepAll_ || seen_.appendIfNew(item, batch.lookups[k]))
            pass_(item, std::string_view(batch.printed.data() + printedBegin,
                                         held.printedEnd - printedBegin));
        itemBegin = held.itemEnd;
        printedBegin = held.printedEnd;
    }
    batch.held.clear();
    batch.items.clear();
    batch.printed.clear();
}

}  // namespace corvina::cli
