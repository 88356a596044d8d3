#pragma once
// The ordered file list, searched ahead on worker threads. One thread
// forms the list (it may walk a folder tree or read a list file meanwhile),
// workers search the files in a window ahead of the output, and the calling
// thread takes the entries strictly in list order. So the output, the
// messages and the duplicate rule are exactly those of one thread reading
// the files one after another; only the waiting is shared out.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "file_search.h"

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

  private:
    struct Slot {
        FileWork work;
        enum class State { Waiting, Claimed, Done } state = State::Waiting;
        std::size_t kept = 0;  // what the slot counts against keptBytes
    };

    bool put(FileWork work);
    void startWorkers();
    void work();
    bool canClaim() const;
    void stop();

    const Markers& markers_;
    const Limits limits_;

    std::mutex mutex_;
    std::condition_variable roomForMore_;  // the producer waits on it
    std::condition_variable workToDo_;     // workers wait on it
    std::condition_variable headReady_;    // the consumer waits on it
    std::deque<std::unique_ptr<Slot>> slots_;
    std::size_t head_ = 0;       // list position of slots_.front()
    std::size_t nextClaim_ = 0;  // list position of the first entry nobody searches yet
    std::size_t keptBytes_ = 0;
    bool producing_ = true;
    bool stopping_ = false;

    std::vector<std::thread> workers_;
};

}  // namespace corvina::cli
