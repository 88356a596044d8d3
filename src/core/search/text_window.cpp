#include "search/text_window.h"

#include <algorithm>
#include <cstring>

#include "text/unicode_text.h"

namespace corvina {

TextWindow::TextWindow(TextFeed& feed, Units units, std::size_t block, std::uint64_t start)
    : feed_(&feed), units_(units), block_(std::max<std::size_t>(block, 1)), base_(start) {}

void TextWindow::roll(std::uint64_t keepFrom) {
    const auto drop = static_cast<std::size_t>(keepFrom - base_);
    if (drop == 0)
        return;
    std::memmove(buf_.get(), buf_.get() + drop, len_ - drop);
    len_ -= drop;
    shown_ -= drop;
    base_ = keepFrom;
}

// Grows while a long stretch is kept; gives the memory back once it is passed.
void TextWindow::fitRoom() {
    const bool tooSmall = cap_ < len_ + block_;
    const bool tooLarge = cap_ > 8 * block_ && len_ + block_ < cap_ / 4;
    if (!tooSmall && !tooLarge)
        return;
    const std::size_t cap =
        tooSmall ? std::max(len_ + block_, 2 * cap_) : std::max(len_ + block_, 2 * block_);
    std::unique_ptr<char[]> resized(new char[cap]);
    if (len_ > 0)
        std::memcpy(resized.get(), buf_.get(), len_);
    buf_ = std::move(resized);
    cap_ = cap;
}

bool TextWindow::more(std::uint64_t keepFrom, std::size_t& spent) {
    if (ended_ && shown_ == len_)
        return false;
    roll(keepFrom);
    const std::size_t before = shown_;
    // A cut-off unit waits for the piece that completes it: more is read
    // until one more whole unit can be shown.
    while (!ended_ && shown_ == before) {
        fitRoom();
        const std::size_t got = feed_->fill(buf_.get() + len_, block_);
        if (got == 0) {
            ended_ = true;
            break;
        }
        len_ += got;
        shown_ = units_ == Units::Bytes
                     ? len_
                     : std::max(before, completePrefix(std::string_view(buf_.get(), len_),
                                                       UnicodeForm::Utf8));
    }
    if (ended_)
        shown_ = len_;  // the end: what waited is shown as it is
    spent += shown_ - before;
    return shown_ > before;
}

}  // namespace corvina
