#include "output.h"

#include <cerrno>
#include <utility>

#include "interruption.h"

namespace corvina::cli {

Output::Output(os::Stream stream) : stream_(stream), writer_([this] { writeHanded(); }) {
    buffer_.reserve(kSize);
}

Output::~Output() {
    flush();
}

bool Output::flush() {
    writer_.wait();
    std::swap(buffer_, handed_);
    writeHanded();
    std::swap(buffer_, handed_);
    // The thread's errno is its own.
    if (failed_)
        errno = error_;
    return !failed_;
}

void Output::handOn() {
    writer_.handOn([this] { std::swap(buffer_, handed_); });
    buffer_.reserve(kSize);
}

// Whole, under the lock that a stopped run takes before it ends the
// process, so that the output never ends inside a result.
void Output::writeHanded() {
    std::lock_guard writing(outputWriting());
    if (!failed_ && !handed_.empty() && !os::writeAll(stream_, handed_)) {
        error_ = errno;
        failed_ = true;
    }
    handed_.clear();
}

}  // namespace corvina::cli
