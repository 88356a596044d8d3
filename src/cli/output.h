#pragma once
// Buffered, unconverted output to a standard stream.

#include <atomic>
#include <string>
#include <string_view>

#include "cache_line.h"
#include "streams.h"

namespace corvina::cli {

class Output {
  public:
    explicit Output(os::Stream stream) : stream_(stream) { buffer_.reserve(kSize); }
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kSize)
            flush();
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
            flush();
        return buffer_;
    }
    // False once a write failed (a closed pipe, a full disk; errno tells).
    bool flush();
    // Read by the run while the duplicate rule's thread may be writing.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }

  private:
    static constexpr std::size_t kSize = 1 << 20;
    os::Stream stream_;
    // Written by the thread that prints, read by the one that searches.
    alignas(kCacheLine) std::string buffer_;
    alignas(kCacheLine) std::atomic<bool> failed_ = false;
};

}  // namespace corvina::cli
