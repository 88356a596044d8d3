#pragma once
// Ctrl+C (SIGINT) during a run. The run stops at its next result and ends
// its output as usual, so everything printed is whole; then the program ends
// as interrupted. A run stuck in a read that never returns (a terminal, a
// hung network file) is ended after a grace period, between two writes of
// the output.
//
// The signal is taken by a thread of its own (sigwait), not by a handler,
// so stopping the run may take locks and wake the threads that wait.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvina::cli {

class Interruption {
  public:
    // Blocks SIGINT in the calling thread and in every thread started after
    // this; call before starting any.
    Interruption();
    // Ends the thread that waits for the signal.
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // Run when the signal comes, on the waiting thread, while the run is on
    // (between the two calls).
    void whileRunning(std::function<void()> stop);
    void runOver();

    bool requested() const { return requested_.load(std::memory_order_relaxed); }

    // Ends the program as SIGINT would have without this class.
    [[noreturn]] static void endAsInterrupted();

  private:
    void wait();

    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::condition_variable over_;
    bool isOver_ = false;
    std::function<void()> stop_;
    std::thread waiter_;
};

// Held while a block of output is written: an interrupted run that does not
// end by itself is ended only between two writes.
std::timed_mutex& outputWriting();

}  // namespace corvina::cli
