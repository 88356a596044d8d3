#pragma once
// Ctrl+C (SIGINT), and SIGTERM the same way, during a run. The run stops at
// its next result, or within a few megabytes of a file that gives none, and
// ends as usual: every whole result found so far is written, and --stats is
// told; then the program ends as killed by the signal. A stream that waits
// for input (a pipe, a terminal) ends where the signal cut it. A run stuck
// where nothing can reach it (a hung network file, an output nobody reads)
// is ended after a grace period, between two writes of the output.
//
// The request is taken by a thread of its own (os/stops.h), not by a
// handler, so stopping the run may take locks and wake the threads that wait.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "files/mapped_file.h"

namespace corvina::cli {

class Interruption {
  public:
    // Holds the requests (on POSIX by blocking the signals in the calling
    // thread and in every thread started after this); call before starting
    // any thread.
    Interruption();
    // Ends the thread that waits for the signals.
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // Run when a signal comes, on the waiting thread, while the run is on
    // (between the two calls).
    void whileRunning(std::function<void()> stop);
    void runOver();

    bool requested() const { return signal_.load(std::memory_order_relaxed) != 0; }

    // The read for the files and list files of the run: a stream with
    // nothing to give ends there once a request came, so that what it gave
    // before is searched.
    static ReadFunction read();

    // The end of the program's work: from here on a request ends the
    // program as it would have without this class. One that came before,
    // even after the work was done, ends it now, as killed by the signal,
    // so that a Ctrl+C is never lost between the last check and the exit.
    void close();

  private:
    void wait();

    std::atomic<int> signal_{0};  // the signal that came, 0 for none
    std::mutex mutex_;
    std::condition_variable over_;
    bool isOver_ = false;
    std::function<void()> stop_;
    std::thread waiter_;
    bool closed_ = false;
};

// Held while a block of output is written: an interrupted run that does not
// end by itself is ended only between two writes.
std::timed_mutex& outputWriting();

}  // namespace corvina::cli
