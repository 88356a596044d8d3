// The POSIX side of streams.h.

#include "streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace corvina::os {

Handle standardHandle(Stream stream) {
    switch (stream) {
        case Stream::Input:
            return STDIN_FILENO;
        case Stream::Output:
            return STDOUT_FILENO;
        case Stream::Error:
            return STDERR_FILENO;
    }
    return kNoHandle;
}

bool isConsole(Stream stream) {
    return ::isatty(static_cast<int>(standardHandle(stream))) == 1;
}

bool writeAll(Stream stream, std::string_view utf8) {
    return writeAll(standardHandle(stream), utf8);
}

void prepareStreams() {
    // Binary already; and a reader that went away ends the program quietly
    // with SIGPIPE, as it does every program in a shell's pipeline.
}

int waitForInput(Handle handle, int milliseconds) {
    pollfd input{static_cast<int>(handle), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&input, 1, milliseconds);
        if (ready >= 0)
            return ready > 0 ? 1 : 0;
        if (errno != EINTR)
            return -1;
    }
}

}  // namespace corvina::os
