/*
 * Runs HandOff's job on a thread started at the first handOn, or on the caller if no thread can
 * start. The owner and the thread pass the job's work back and forth through busy_, which changes
 * only under mutex_.
 */
#include "hand_off.h"

#include <system_error>

namespace corvina::cli {

HandOff::~HandOff() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HandOff::handOn(const std::function<void()>& exchange) {
    {
        std::unique_lock lock(mutex_);
        // exchange must not touch the job's work while the thread still uses it.
        changed_.wait(lock, [this] { return !busy_; });
        exchange();
        busy_ = true;
    }
    if (thread_.joinable()) {
        changed_.notify_all();
        return;
    }
    try {
        thread_ = std::thread([this] { loop(); });
        changed_.notify_all();
    } catch (const std::system_error&) {
        // No thread could be started, so the job runs here before handOn returns.
        job_();
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
}

void HandOff::wait() {
    if (!busy())
        return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void HandOff::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || ending_; });
        // Only ending with no job pending returns, so a job handed on last still runs before the
        // destructor's join.
        if (!busy_)
            return;
        lock.unlock();
        job_();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace corvina::cli
