#include "search/text_window.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "text/unicode_text.h"

namespace corvina {

TextWindow::TextWindow(TextFeed& feed, Units units, std::size_t block, std::uint64_t start,
                       bool readAhead)
    : feed_(&feed),
      units_(units),
      block_(std::max<std::size_t>(block, 1)),
      base_(start),
      mayReadAhead_(readAhead) {}

TextWindow::~TextWindow() {
    if (!reader_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void TextWindow::roll(std::uint64_t keepFrom) {
    const auto drop = static_cast<std::size_t>(keepFrom - base_);
    if (drop == 0)
        return;
    if (reader_.joinable()) {
        // What is kept is copied across when the buffers change places.
        data_ += drop;
    } else {
        std::memmove(buf_.get(), data_ + drop, len_ - drop);
        data_ = buf_.get();
    }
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
        std::memcpy(resized.get(), data_, len_);
    buf_ = std::move(resized);
    cap_ = cap;
    data_ = buf_.get();
}

// A cut-off unit waits behind the end for the piece that completes it; at
// the end of the text what waited is shown as it is.
void TextWindow::showWholeUnits() {
    if (units_ == Units::Bytes || ended_)
        shown_ = len_;
    else
        shown_ = std::max(shown_, completePrefix(std::string_view(data_, len_), UnicodeForm::Utf8));
}

bool TextWindow::more(std::uint64_t keepFrom, std::size_t& spent) {
    if (ended_ && shown_ == len_)
        return false;
    roll(keepFrom);
    const std::size_t before = shown_;
    showWholeUnits();
    while (!ended_ && shown_ == before) {
        if (reader_.joinable())
            takePieceReadAhead();
        else
            readPiece();
        showWholeUnits();
    }
    spent += shown_ - before;
    return shown_ > before;
}

void TextWindow::readPiece() {
    fitRoom();
    const std::size_t got = feed_->fill(data_ + len_, block_);
    if (got == 0) {
        ended_ = true;
        return;
    }
    len_ += got;
    if (!mayReadAhead_ || ++piecesRead_ < kPiecesBeforeReadingAhead)
        return;
    mayReadAhead_ = false;
    try {
        spareCap_ = 2 * block_;
        spare_.reset(new char[spareCap_]);
        reader_ = std::thread(&TextWindow::readAheadLoop, this);
    } catch (const std::system_error&) {
        return;  // no thread to be had: read on as before
    }
    askAhead();
}

void TextWindow::askAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        asked_ = true;
        pieceWaits_ = false;
    }
    changed_.notify_all();
}

void TextWindow::settle() const {
    if (!reader_.joinable())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !asked_; });
}

// The piece read ahead, or why it could not be: the feed's failure is the
// caller's, as it would have been without the thread.
std::size_t TextWindow::waitForPieceAhead() {
    settle();
    if (!pieceWaits_) {  // taken already by sourceOffsetOf
        askAhead();
        settle();
    }
    pieceWaits_ = false;
    if (failure_) {
        std::exception_ptr failed = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failed);
    }
    return pieceSize_;
}

void TextWindow::takePieceReadAhead() {
    const std::size_t got = waitForPieceAhead();
    if (got == 0) {
        ended_ = true;
        return;
    }
    char* piece = spare_.get() + spareCap_ - block_;
    if (len_ > spareCap_ - block_) {
        // A long stretch is kept: a larger buffer takes it, in front.
        const std::size_t cap = std::max(2 * spareCap_, len_ + block_);
        std::unique_ptr<char[]> larger(new char[cap]);
        std::memcpy(larger.get() + cap - block_, piece, got);
        spare_ = std::move(larger);
        spareCap_ = cap;
        piece = spare_.get() + cap - block_;
    }
    std::memcpy(piece - len_, data_, len_);
    std::swap(buf_, spare_);
    std::swap(cap_, spareCap_);
    data_ = piece - len_;
    len_ += got;
    // The memory of a long stretch goes back once it is passed.
    if (spareCap_ > 8 * block_ && len_ + block_ < spareCap_ / 4) {
        spare_.reset(new char[2 * block_]);
        spareCap_ = 2 * block_;
    }
    askAhead();
}

std::optional<std::uint64_t> TextWindow::sourceOffsetOf(std::uint64_t from) {
    if (reader_.joinable()) {
        // The feed has handed out the piece read ahead too: it joins the
        // text held (behind the end, shown at the next call for more).
        settle();
        if (pieceWaits_ && !failure_) {
            pieceWaits_ = false;
            if (pieceSize_ == 0) {
                ended_ = true;
            } else {
                if (static_cast<std::size_t>(data_ - buf_.get()) + len_ + pieceSize_ > cap_) {
                    const std::size_t cap = std::max(2 * cap_, len_ + pieceSize_ + block_);
                    std::unique_ptr<char[]> larger(new char[cap]);
                    std::memcpy(larger.get(), data_, len_);
                    buf_ = std::move(larger);
                    cap_ = cap;
                    data_ = buf_.get();
                }
                std::memcpy(data_ + len_, spare_.get() + spareCap_ - block_, pieceSize_);
                len_ += pieceSize_;
            }
        } else if (pieceWaits_) {
            return std::nullopt;  // the failure is told at the next call for more
        }
    }
    return feed_->sourceOffsetOf(std::string_view(data_ + (from - base_), len_ - (from - base_)));
}

void TextWindow::readAheadLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || asked_; });
        if (quit_ && !asked_)
            return;
        char* to = spare_.get() + spareCap_ - block_;
        lock.unlock();
        std::size_t got = 0;
        std::exception_ptr failed;
        try {
            got = feed_->fill(to, block_);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        pieceSize_ = got;
        failure_ = failed;
        pieceWaits_ = true;
        asked_ = false;
        changed_.notify_all();
    }
}

}  // namespace corvina
