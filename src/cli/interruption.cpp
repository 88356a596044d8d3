#include "interruption.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "mapped_file.h"

namespace corvina::cli {

namespace {

// How long an interrupted run may take to end by itself.
constexpr std::chrono::seconds kGrace{1};

// SIGUSR2 tells the waiting thread that the run is over.
sigset_t waitedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR2);
    return set;
}

// Readable once a signal has come: a pipe nothing is written to until then.
int gCame[2] = {-1, -1};

// Every read of the file search and of list files comes here. A stream
// that has nothing to give waits until it has, or until a signal comes:
// then it ends there, so that what was read before is searched and the run
// can end as usual. A file on disk never waits, and is read on.
std::int64_t readGivingWay(os::Handle fd, void* buffer, std::size_t size) {
    pollfd waits[2] = {{static_cast<int>(fd), POLLIN, 0}, {gCame[0], POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0 && errno == EINTR) {
    }
    if (waits[1].revents != 0 && !os::isFile(fd))
        return 0;
    return os::read(fd, buffer, size);
}

}  // namespace

std::timed_mutex& outputWriting() {
    static std::timed_mutex writing;
    return writing;
}

Interruption::Interruption() {
    const sigset_t set = waitedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (::pipe2(gCame, O_CLOEXEC) == 0)
        setReadFunction(readGivingWay);
    waiter_ = std::thread([this] { wait(); });
}

Interruption::~Interruption() {
    runOver();
    pthread_kill(waiter_.native_handle(), SIGUSR2);
    waiter_.join();
    setReadFunction(nullptr);
    for (int& end : gCame) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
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
    if (sigwait(&set, &signal) != 0 || signal == SIGUSR2)
        return;
    signal_ = signal;
    if (gCame[1] >= 0)
        (void)::write(gCame[1], "!", 1);
    std::unique_lock lock(mutex_);
    if (stop_)
        stop_();
    if (over_.wait_for(lock, kGrace, [this] { return isOver_; }))
        return;
    // Still stuck: whatever was written stays whole, the rest is dropped.
    lock.unlock();
    std::unique_lock<std::timed_mutex> writing(outputWriting(), std::defer_lock);
    (void)writing.try_lock_for(kGrace);
    _exit(128 + signal);
}

void Interruption::endAsInterrupted() const {
    const int signal = signal_.load();
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace corvina::cli
