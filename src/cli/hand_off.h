#pragma once
// A thread that does one job at a time for its owner. The owner hands the
// job on and goes on with its own work; it waits only when the thread is
// still busy with the job before. The duplicate rule decides its batches
// on one, the output writes its buffers on another.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvina::cli {

class HandOff {
  public:
    explicit HandOff(std::function<void()> job) : job_(std::move(job)) {}
    // Waits for the job handed on last.
    ~HandOff();
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;

    // True while the thread still does the job handed on last.
    bool busy() const { return busy_.load(std::memory_order_acquire); }
    // Waits until the job before is done, lets `exchange` give the job its
    // work, and has the thread do it. Where no thread is to be had, the
    // job is done here, before it returns.
    void handOn(const std::function<void()>& exchange);
    // Waits until the job handed on last is done: what it worked on is
    // the owner's again.
    void wait();

  private:
    void loop();

    const std::function<void()> job_;
    std::atomic<bool> busy_ = false;  // changed under mutex_
    bool ending_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace corvina::cli
