#include "output.h"

#include <mutex>

#include "interruption.h"

namespace corvina::cli {

bool Output::flush() {
    std::lock_guard writing(outputWriting());
    if (!failed_ && !buffer_.empty())
        failed_ = !os::writeAll(stream_, buffer_);
    buffer_.clear();
    return !failed_;
}

}  // namespace corvina::cli
