#include "output.h"

#include <cerrno>
#include <system_error>

#include "interruption.h"

namespace corvina::cli {

Output::~Output() {
    flush();
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

bool Output::flush() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
    }
    std::swap(buffer_, handed_);
    writeHanded();
    std::swap(buffer_, handed_);
    // The thread's errno is its own.
    if (failed_)
        errno = error_;
    return !failed_;
}

void Output::handOn() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        std::swap(buffer_, handed_);
        busy_ = true;
    }
    buffer_.reserve(kSize);
    if (writer_.joinable()) {
        changed_.notify_all();
        return;
    }
    try {
        writer_ = std::thread([this] { writeLoop(); });
        changed_.notify_all();
    } catch (const std::system_error&) {
        // No thread to be had: written here, as it comes.
        writeHanded();
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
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

void Output::writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || ending_; });
        if (!busy_)
            return;
        lock.unlock();
        writeHanded();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace corvina::cli
