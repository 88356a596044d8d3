// The POSIX side of stops.h: SIGINT and SIGTERM, blocked and taken by
// sigwait; SIGUSR2 ends the wait.

#include "stops.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace corvina::os {

namespace {

sigset_t waitedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR2);
    return set;
}

// Readable once a request has come: a pipe nothing is written to until then.
int gCame[2] = {-1, -1};

// The thread in waitForStopRequest, told by SIGUSR2 to stop waiting.
std::mutex gWaiterMutex;
bool gWaiting = false;
bool gCancelled = false;
pthread_t gWaiter;

}  // namespace

void holdStopRequests() {
    const sigset_t set = waitedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    (void)::pipe2(gCame, O_CLOEXEC);
    std::lock_guard lock(gWaiterMutex);
    gWaiting = gCancelled = false;
}

int waitForStopRequest() {
    {
        std::lock_guard lock(gWaiterMutex);
        if (gCancelled)
            return 0;
        gWaiter = pthread_self();
        gWaiting = true;
    }
    // A SIGUSR2 sent before sigwait begins waits, blocked, until it does.
    const sigset_t set = waitedSignals();
    int signal = 0;
    if (sigwait(&set, &signal) != 0 || signal == SIGUSR2)
        return 0;
    if (gCame[1] >= 0)
        (void)::write(gCame[1], "!", 1);
    return signal;
}

void cancelStopWait() {
    std::lock_guard lock(gWaiterMutex);
    gCancelled = true;
    if (gWaiting)
        pthread_kill(gWaiter, SIGUSR2);
}

void releaseStopRequests() {
    for (int& end : gCame) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
    // SIGINT or SIGTERM pending since the waiter stopped acts now.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

std::int64_t readGivingWayToStop(Handle handle, void* to, std::size_t size) {
    if (gCame[0] < 0)
        return read(handle, to, size);
    pollfd waits[2] = {{static_cast<int>(handle), POLLIN, 0}, {gCame[0], POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0 && errno == EINTR) {
    }
    if (waits[1].revents != 0 && !isFile(handle))
        return 0;
    return read(handle, to, size);
}

void endAsStopped(int request) {
    ::signal(request, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, request);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(request);
    _exit(128 + request);
}

}  // namespace corvina::os
