#include "interruption.h"

#include <chrono>
#include <cstdlib>

#include "stops.h"

namespace corvina::cli {

namespace {

// How long an interrupted run may take to end by itself.
constexpr std::chrono::seconds kGrace{1};

}  // namespace

std::timed_mutex& outputWriting() {
    static std::timed_mutex writing;
    return writing;
}

Interruption::Interruption() {
    os::holdStopRequests();
    waiter_ = std::thread([this] { wait(); });
}

Interruption::~Interruption() {
    close();
}

void Interruption::close() {
    if (closed_)
        return;
    closed_ = true;
    runOver();
    os::cancelStopWait();
    waiter_.join();
    if (requested())
        os::endAsStopped(signal_.load());
    // A request that comes now, or came after the waiter stopped, takes
    // its usual course.
    os::releaseStopRequests();
}

ReadFunction Interruption::read() {
    return os::readGivingWayToStop;
}

void Interruption::whileRunning(std::function<void()> stop) {
    std::lock_guard lock(mutex_);
    stop_ = std::move(stop);
}

void Interruption::runOver() {
    std::lock_guard lock(mutex_);
    isOver_ = true;
    stop_ = nullptr;
    over_.notify_all();
}

void Interruption::wait() {
    const int signal = os::waitForStopRequest();
    if (signal == 0)
        return;
    signal_ = signal;
    std::unique_lock lock(mutex_);
    if (stop_)
        stop_();
    if (over_.wait_for(lock, kGrace, [this] { return isOver_; }))
        return;
    // Still stuck: whatever was written stays whole, the rest is dropped.
    lock.unlock();
    std::unique_lock<std::timed_mutex> writing(outputWriting(), std::defer_lock);
    (void)writing.try_lock_for(kGrace);
    std::_Exit(128 + signal);
}

}  // namespace corvina::cli
