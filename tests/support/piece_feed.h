#pragma once
// A text handed to a window `piece` bytes at a time (the last piece may be
// shorter); the text is its own source. With `failAt`, the fill that would
// hand out that byte throws instead, as a disk that went away.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "search/text_window.h"

namespace corvina {

class PieceFeed : public TextFeed {
  public:
    PieceFeed(std::string_view text, std::size_t piece, std::size_t failAt = std::string::npos)
        : text_(text), piece_(piece), failAt_(failAt) {}
    std::size_t fill(char* to, std::size_t room) override {
        const std::size_t n = std::min({room, piece_, text_.size() - at_});
        if (n > 0 && at_ + n > failAt_)
            throw std::runtime_error("the disk went away");
        text_.copy(to, n, at_);
        at_ += n;
        return n;
    }
    std::optional<std::uint64_t> sourceOffsetOf(std::string_view tail) const override {
        return at_ - tail.size();
    }

  private:
    std::string text_;
    std::size_t piece_;
    std::size_t failAt_;
    std::size_t at_ = 0;
};

}  // namespace corvina
