#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "interruption.h"

namespace corvina::cli {

bool Output::flush() {
    std::lock_guard writing(outputWriting());
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            failed_ = true;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    buffer_.clear();
    return !failed_;
}

}  // namespace corvina::cli
