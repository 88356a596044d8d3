#pragma once
// Requests to stop the program (Ctrl+C; on POSIX SIGTERM as well), taken
// by a thread of the program's own rather than by a handler, so that
// stopping may take locks and wake threads that wait.

#include <cstddef>
#include <cstdint>

#include "files.h"

namespace corvina::os {

// From now on the requests wait for waitForStopRequest instead of ending
// the program. On POSIX, call before any thread starts: the signals are
// blocked in this thread and in every thread started after it.
void holdStopRequests();
// Waits for a request and gives its number (the signal's), or 0 once
// cancelStopWait was called.
int waitForStopRequest();
void cancelStopWait();
// Lets go of what holdStopRequests set up; the requests that come later
// end the program as usual.
void releaseStopRequests();

// A read, as os::read, that gives way to a request: a stream with
// nothing to give ends there once one came, so that what was read before
// is searched. A file on disk never waits, and is read on.
std::int64_t readGivingWayToStop(Handle handle, void* to, std::size_t size);

// True for os::read and the read above, which read a file on disk alike:
// such a file may then be read at places (os::readAt) as well. A read of
// the caller's own (a test's faults) is the only way in.
inline bool readsFilesAsTheSystem(std::int64_t (*read)(Handle, void*, std::size_t)) {
    return read == &os::read || read == &readGivingWayToStop;
}

// Ends the program as the request would have ended it, had it not been
// held.
[[noreturn]] void endAsStopped(int request);

}  // namespace corvina::os
