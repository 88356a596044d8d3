// The Win32 side of stops.h: the console's Ctrl+C and Ctrl+Break, taken by
// a handler that only tells the waiting thread (there is no sigwait).

#include "stops.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace corvina::os {

namespace {

HANDLE gCame = nullptr;    // set once a request came
HANDLE gCancel = nullptr;  // set to end the wait
std::atomic<int> gRequest{0};

BOOL WINAPI onControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    int none = 0;
    gRequest.compare_exchange_strong(none, SIGINT);
    SetEvent(gCame);
    return TRUE;
}

}  // namespace

void holdStopRequests() {
    gCame = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gCancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onControl, TRUE);
}

int waitForStopRequest() {
    const HANDLE events[2] = {gCame, gCancel};
    const DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    return which == WAIT_OBJECT_0 ? gRequest.load() : 0;
}

void cancelStopWait() {
    SetEvent(gCancel);
}

void releaseStopRequests() {
    SetConsoleCtrlHandler(onControl, FALSE);
    for (HANDLE* event : {&gCame, &gCancel}) {
        if (*event != nullptr)
            CloseHandle(*event);
        *event = nullptr;
    }
}

std::int64_t readGivingWayToStop(Handle handle, void* to, std::size_t size) {
    // A pipe's read cannot be woken here; one that waits on after a request
    // is ended with the program after the grace period.
    if (gRequest.load() != 0 && !isFile(handle))
        return 0;
    return read(handle, to, size);
}

void endAsStopped(int) {
    // What a process ended by Ctrl+C reports there.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace corvina::os
