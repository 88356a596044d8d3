#include "interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace corvina::cli {

namespace {

// How long an interrupted run may take to end by itself.
constexpr std::chrono::seconds kGrace{1};

// SIGUSR2 tells the waiting thread that the run is over.
sigset_t waitedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGUSR2);
    return set;
}

}  // namespace

std::timed_mutex& outputWriting() {
    static std::timed_mutex writing;
    return writing;
}

Interruption::Interruption() {
    const sigset_t set = waitedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    waiter_ = std::thread([this] { wait(); });
}

Interruption::~Interruption() {
    runOver();
    pthread_kill(waiter_.native_handle(), SIGUSR2);
    waiter_.join();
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
    const sigset_t set = waitedSignals();
    int signal = 0;
    if (sigwait(&set, &signal) != 0 || signal != SIGINT)
        return;
    requested_ = true;
    std::unique_lock lock(mutex_);
    if (stop_)
        stop_();
    if (over_.wait_for(lock, kGrace, [this] { return isOver_; }))
        return;
    // Still stuck: whatever was written stays whole, the rest is dropped.
    lock.unlock();
    std::unique_lock<std::timed_mutex> writing(outputWriting(), std::defer_lock);
    (void)writing.try_lock_for(kGrace);
    _exit(128 + SIGINT);
}

void Interruption::endAsInterrupted() {
    ::signal(SIGINT, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGINT);
    _exit(128 + SIGINT);
}

}  // namespace corvina::cli
