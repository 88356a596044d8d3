#pragma once
// The ordered file list, searched ahead on worker threads. One thread
// forms the list (it may walk a folder tree or read a list file meanwhile),
// workers search the files in a window ahead of the output, and the calling
// thread takes the entries strictly in list order. So the output, the
// messages and the duplicate rule are exactly those of one thread reading
// the files one after another; only the waiting is shared out.
//
// Entries live in a ring of `window` slots. The threads meet under one
// mutex only to hand over batches; whether one file is searched yet is an
// atomic of its slot, so a run of 100,000 small files does not turn into
// 100,000 rounds of waking threads.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "file_work.h"

namespace corvina::cli {

class Pipeline {
  public:
    struct Limits {
        unsigned workers;         // threads searching ahead
        std::size_t window;       // entries formed but not yet taken in order
        std::size_t keptBytes;    // results held for all entries waiting their turn
        std::size_t keptPerFile;  // results one file may hold before it waits its turn
    };
    static Limits defaultLimits();

    Pipeline(const Markers& markers, Limits limits);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Adds an entry at the end of the list; false once the run has stopped,
    // so that whoever forms the list can stop too.
    using Put = std::function<bool(FileWork)>;

    // Runs `produce` on a thread of its own and hands every entry it puts,
    // in list order, to `consume` on the calling thread: searched already,
    // or (work.searched false) left for `consume` to search. When `consume`
    // returns false the run stops.
    void run(const std::function<void(const Put&)>& produce,
             const std::function<bool(FileWork&)>& consume);
    // Stops the run from any thread: threads that wait wake up, and no
    // more files are begun.
    void stop();

  private:
    enum State : int { Waiting, Claimed, Done };
    struct Slot {
        FileWork work;
        std::atomic<int> state{Waiting};
        std::size_t kept = 0;  // what the slot counts against keptBytes
    };

    // Producer side.
    bool put(FileWork work);
    bool flush();
    bool roomToResume() const;
    void startWorkers();
    // Worker side.
    void work();
    bool canClaim() const;
    void finished(Slot& slot);
    // Consumer side.
    Slot* waitForHead(std::size_t position);
    void release(Slot& slot);

    Slot& slotAt(std::size_t position) { return ring_[position % ring_.size()]; }

    const Markers& markers_;
    const Limits limits_;
    std::vector<Slot> ring_;
    std::vector<FileWork> batch_;  // the producer's entries not handed over yet

    std::mutex mutex_;
    std::condition_variable roomForMore_;   // the producer waits on it
    std::condition_variable workToDo_;      // workers wait on it
    std::condition_variable headReady_;     // the consumer waits on it
    std::atomic<std::size_t> produced_{0};  // entries in the ring, ever
    std::atomic<std::size_t> consumed_{0};  // entries taken in order, ever
    std::size_t nextClaim_ = 0;             // first entry nobody searches yet (under mutex_)
    std::atomic<std::size_t> keptBytes_{0};
    std::atomic<bool> producing_{true};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> producerWaiting_{false};
    std::atomic<bool> consumerWaiting_{false};
    std::atomic<int> workersWaiting_{0};

    std::vector<std::thread> workers_;
};

}  // namespace corvina::cli
