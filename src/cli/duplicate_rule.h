#pragma once
// The duplicate rule of a run: a result whose item was printed already is
// dropped. Results are held in batches and decided in their order: the
// slot of each item is asked into the cache a few items before it is
// decided, so that the cache misses of a batch overlap instead of
// following each other. While a file gives many results, full batches are
// decided and printed on a thread of their own as the search goes on.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cache_line.h"
#include "formats/result_store.h"
#include "hand_off.h"

namespace corvina::cli {

class DuplicateRule {
  public:
    // Takes a result that passes the rule: its item and its printed form.
    using Pass = std::function<void(std::string_view item, std::string_view printed)>;

    // With `keepDuplicates` every result passes.
    DuplicateRule(bool keepDuplicates, Pass pass);
    DuplicateRule(const DuplicateRule&) = delete;
    DuplicateRule& operator=(const DuplicateRule&) = delete;

    bool keepsAll() const { return keepAll_; }
    // Holds a result by its item; its printed form is then appended to the
    // buffer returned, and heldOne() called.
    std::string& hold(std::string_view item);
    // A full batch goes on to be decided (on the thread, unless all pass).
    void heldOne();
    // Decides every result held, here, once the thread is done with those
    // it was given: after it, `pass` has seen each of them, and nothing
    // runs on the thread.
    void settle();

    // The items passed so far (only after settle()), for a long result
    // written straight into them.
    ResultStore& seen() { return seen_; }

  private:
    // Few hand-overs: waking the thread and letting it sleep again cost
    // more than the look-ups of a small batch (a run of a million results
    // took a fifth longer with batches of 256). Long results make a batch
    // of fewer: what is held is bounded in bytes too.
    static constexpr std::size_t kBatch = 2048;
    static constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
    // While the thread is busy the run does not wait for it: the batch
    // being held grows, up to this many. Room for the thread to fall
    // behind for a while (the system gave its core to another) without
    // holding up the search.
    static constexpr std::size_t kMostHeld = 32 * kBatch;
    static constexpr std::size_t kMostHeldBytes = 32 * kBatchBytes;
    struct Held {
        std::size_t itemEnd, printedEnd;
    };
    struct Batch {
        std::vector<Held> held;
        std::string items, printed;                // of the held results, one after another
        std::vector<ResultStore::Lookup> lookups;  // the items', while deciding
    };

    void decide(Batch& batch);

    const bool keepAll_;
    const Pass pass_;
    alignas(kCacheLine) ResultStore seen_;  // the thread's
    alignas(kCacheLine) Batch current_;     // being held, on the run's thread
    alignas(kCacheLine) Batch handed_;      // being decided, on the thread
    // Last: it ends before what its job works on.
    alignas(kCacheLine) HandOff thread_;
};

}  // namespace corvina::cli
