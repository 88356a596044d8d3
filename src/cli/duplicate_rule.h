#pragma once
// The duplicate rule of a run: a result whose item was printed already is
// dropped. Results are held a few at a time and decided together, in their
// order: each one's look-up is begun as it comes (ResultStore::beginLookup),
// so the cache misses of a batch overlap instead of following each other.
// With -d nothing is held.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "result_store.h"

namespace corvina::cli {

class DuplicateRule {
  public:
    explicit DuplicateRule(bool keepDuplicates) : keepAll_(keepDuplicates) {}

    bool keepsAll() const { return keepAll_; }
    // Holds a result by its item; its printed form is then appended to the
    // buffer returned. True once the batch is full and settle() is due.
    std::string& hold(std::string_view item);
    bool full() const { return held_.size() == kBatch; }
    // Decides the held results in their order and hands each first one,
    // its item and its printed form, to `pass`.
    template <class Pass>
    void settle(const Pass& pass);

    // The items printed so far, for a long result written straight into them.
    ResultStore& seen() { return seen_; }

  private:
    // Enough look-ups in flight to hide a miss's wait, few enough that
    // the batch stays in the first-level cache.
    static constexpr std::size_t kBatch = 32;
    struct Held {
        std::size_t itemEnd, printedEnd;
        ResultStore::Lookup lookup;
    };

    const bool keepAll_;
    ResultStore seen_;
    std::vector<Held> held_;
    std::string items_, printed_;  // of the held results, one after another
};

template <class Pass>
void DuplicateRule::settle(const Pass& pass) {
    if (held_.empty())
        return;
    held_.back().printedEnd = printed_.size();
    std::size_t itemBegin = 0, printedBegin = 0;
    for (const Held& held : held_) {
        const std::string_view item(items_.data() + itemBegin, held.itemEnd - itemBegin);
        if (keepAll_ || seen_.appendIfNew(item, held.lookup))
            pass(item,
                 std::string_view(printed_.data() + printedBegin, held.printedEnd - printedBegin));
        itemBegin = held.itemEnd;
        printedBegin = held.printedEnd;
    }
    held_.clear();
}

}  // namespace corvina::cli
