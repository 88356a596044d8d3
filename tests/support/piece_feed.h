#pragma once
// A text handed to a window `piece` bytes at a time (the last piece may be
// shorter); the text is its own source. With `failAt`, the read that would
// hand out that byte fails instead, as a disk that went away: one after the
// other, the fill throws; at places, the bytes in front of it are read and
// the piece tells the error. Read at places, the text may also end early
// (`shrinkTo`), as a file cut short while it is read, and a piece without
// a '9' in it is quiet.

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

#include "search/text_window.h"

namespace corvina {

class PieceFeed : public TextFeed {
  public:
    enum class Reads { OneAfterTheOther, AtPlaces };

    PieceFeed(std::string_view text, std::size_t piece, std::size_t failAt = std::string::npos,
              Reads reads = Reads::OneAfterTheOther, std::size_t shrinkTo = std::string::npos)
        : text_(text), piece_(piece), failAt_(failAt), reads_(reads), shrinkTo_(shrinkTo) {}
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

    bool claim(std::size_t room, Placed& piece) override {
        if (reads_ != Reads::AtPlaces)
            return false;
        if (untaken_ == 0)
            claimedTo_ = at_;
        piece.at = claimedTo_;
        piece.size = std::min(room, piece_);
        claimedTo_ += piece.size;
        ++untaken_;
        return true;
    }
    void readPlaced(Placed& piece, char* to) const override {
        const auto at = static_cast<std::size_t>(piece.at);
        const std::size_t end = std::min(text_.size(), shrinkTo_);
        std::size_t n = at >= end ? 0 : std::min(piece.size, end - at);
        if (at + n > failAt_) {
            n = failAt_ > at ? failAt_ - at : 0;
            piece.error = EIO;
        }
        if (n > 0)
            text_.copy(to, n, at);
        piece.got = static_cast<std::int64_t>(n);
        piece.quiet = std::string_view(to, n).find('9') == std::string_view::npos;
    }
    std::size_t takePlaced(const Placed& piece) override {
        --untaken_;
        if (ended_)
            return 0;
        const auto got = static_cast<std::size_t>(piece.got);
        at_ += got;
        ended_ = got < piece.size || piece.error != 0;
        error_ = piece.error;
        return got;
    }
    int error() const { return error_; }

  private:
    std::string text_;
    std::size_t piece_;
    std::size_t failAt_;
    Reads reads_;
    std::size_t shrinkTo_;
    std::size_t at_ = 0;
    std::size_t claimedTo_ = 0;
    std::size_t untaken_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

}  // namespace corvina
