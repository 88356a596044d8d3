#pragma once
// Buffered, unconverted output to a standard stream. A full buffer is
// written on a thread of its own while the next one fills: writing a
// million results into a file or a pipe then costs the search nothing but
// the wait for a reader that is slower than the run.

#include <atomic>
#include <string>
#include <string_view>

#include "cache_line.h"
#include "hand_off.h"
#include "streams.h"

namespace corvina::cli {

class Output {
  public:
    explicit Output(os::Stream stream);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kSize)
            handOn();
        buffer_.append(bytes);
    }
    // One result and what ends it, never split between two writes: output
    // cut short (Ctrl+C) ends after a whole result.
    void writeRecord(std::string_view item, std::string_view end) {
        recordBuffer(item.size() + end.size()).append(item).append(end);
    }
    // The buffer, for one whole record to be appended to it: room for
    // `size` bytes is made first, so that the record is not split between
    // two writes (a longer one only makes the buffer grow).
    std::string& recordBuffer(std::size_t size) {
        if (buffer_.size() + size > kSize)
            handOn();
        return buffer_;
    }
    // Writes everything given so far before it returns. False once a write
    // failed (a closed pipe, a full disk; errno tells).
    bool flush();
    // Read by the run while the duplicate rule's thread may be writing.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }

  private:
    // The full buffer goes to the writing thread, once it is done with
    // the one before.
    void handOn();
    void writeHanded();

    static constexpr std::size_t kSize = 1 << 20;
    const os::Stream stream_;
    // Written by the thread that prints, read by the one that searches.
    alignas(kCacheLine) std::string buffer_;
    alignas(kCacheLine) std::atomic<bool> failed_ = false;
    int error_ = 0;       // errno of the write that failed
    std::string handed_;  // being written, on the thread
    // Last: it ends before what its job works on.
    HandOff writer_;
};

}  // namespace corvina::cli
