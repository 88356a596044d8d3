// What the two sides share: writing built on os::write.

#include <cerrno>

#include "streams.h"

namespace corvina::os {

bool writeAll(Handle handle, std::string_view bytes) {
    if (handle == kNoHandle) {
        errno = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const std::int64_t wrote = write(handle, bytes.data(), bytes.size());
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace corvina::os
