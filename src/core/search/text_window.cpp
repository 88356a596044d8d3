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
        std::memmove(buf_.bytes.get(), data_ + drop, len_ - drop);
        data_ = buf_.bytes.get();
    }
    len_ -= drop;
    shown_ -= drop;
    base_ = keepFrom;
}

// Gives `b` room for `need` bytes from its start: it grows while a long
// stretch is kept (at least twice as large, so the stretch is copied a few
// times only) and gives the memory back once the stretch is passed. The
// `size` bytes at `from` go along; says where they are.
char* TextWindow::fit(Buffer& b, std::size_t need, char* from, std::size_t size,
                      Place place) const {
    const bool tooSmall = b.cap < need;
    const bool tooLarge = isTooLarge(b.cap, need);
    if (!tooSmall && !tooLarge)
        return from;
    const std::size_t cap = std::max(need, tooSmall ? 2 * b.cap : 2 * block_);
    Buffer fitted{std::unique_ptr<char[]>(new char[cap]), cap};
    char* to = place == Place::Front ? fitted.bytes.get() : lastBlock(fitted);
    if (size > 0)
        std::memcpy(to, from, size);
    b = std::move(fitted);
    return to;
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
    data_ = fit(buf_, len_ + block_, data_, len_, Place::Front);
    const std::size_t got = feed_->fill(data_ + len_, block_);
    if (got == 0) {
        ended_ = true;
        return;
    }
    len_ += got;
    readAlone_ += got;
    if (mayReadAhead_ && readAlone_ >= kBlocksBeforeReadingAhead * block_)
        startReadingAhead();
}

void TextWindow::startReadingAhead() {
    mayReadAhead_ = false;
    try {
        for (Ahead& a : ahead_)
            fit(a.buf, 2 * block_, nullptr, 0, Place::Front);
        reader_ = std::thread(&TextWindow::readAheadLoop, this);
    } catch (const std::system_error&) {
        // No thread to be had: read on as before.
    }
}

void TextWindow::readAheadLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] {
            return quit_ || (!held_ && !stopped_ && ahead_[toFill_].state == Ahead::State::Free);
        });
        if (quit_)
            return;
        Ahead& a = ahead_[toFill_];
        a.state = Ahead::State::Filling;
        char* to = lastBlock(a.buf);
        lock.unlock();
        std::size_t got = 0;
        std::exception_ptr failed;
        try {
            got = feed_->fill(to, block_);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        a.size = got;
        a.failure = failed;
        a.state = Ahead::State::Filled;
        stopped_ = got == 0 || failed;
        toFill_ ^= 1;
        changed_.notify_all();
    }
}

void TextWindow::settle() const {
    if (!reader_.joinable())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    changed_.wait(lock, [&] {
        return ahead_[0].state != Ahead::State::Filling && ahead_[1].state != Ahead::State::Filling;
    });
}

TextWindow::Ahead* TextWindow::nextFilled() {
    Ahead& a = ahead_[toTake_];
    {
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
        changed_.wait(lock, [&] { return a.state == Ahead::State::Filled || stopped_; });
        if (a.state != Ahead::State::Filled)
            return nullptr;  // a piece taken already ended the text
    }
    toTake_ ^= 1;
    return &a;
}

void TextWindow::release(Ahead& a) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        a.state = Ahead::State::Free;
    }
    changed_.notify_all();
}

void TextWindow::takePieceReadAhead() {
    Ahead* a = nextFilled();
    if (a == nullptr || a->size == 0 || a->failure) {
        ended_ = true;
        if (a != nullptr && a->failure) {
            const std::exception_ptr failed = a->failure;
            a->failure = nullptr;
            std::rethrow_exception(failed);
        }
        return;
    }
    // What is kept goes in front of the piece.
    char* piece = fit(a->buf, len_ + block_, lastBlock(a->buf), a->size, Place::LastBlock);
    std::memcpy(piece - len_, data_, len_);
    std::swap(buf_, a->buf);
    data_ = piece - len_;
    len_ += a->size;
    // The memory of a long stretch goes back as soon as it is passed.
    if (isTooLarge(a->buf.cap, len_ + block_)) {
        a->buf = Buffer{};
        fit(a->buf, 2 * block_, nullptr, 0, Place::Front);
    }
    release(*a);
}

std::optional<std::uint64_t> TextWindow::sourceOffsetOf(std::uint64_t from) {
    if (reader_.joinable()) {
        // The feed has handed out the pieces read ahead too: they join the
        // text held (behind the end, shown at the next call for more), and
        // the thread waits until then.
        settle();
        for (;;) {
            Ahead& a = ahead_[toTake_];
            if (a.state != Ahead::State::Filled)
                break;
            if (a.failure)
                return std::nullopt;  // told at the next call for more
            toTake_ ^= 1;
            if (a.size == 0) {
                ended_ = true;
                break;
            }
            const auto held = static_cast<std::size_t>(data_ - buf_.bytes.get()) + len_;
            data_ = fit(buf_, held + a.size, data_, len_, Place::Front);
            std::memcpy(data_ + len_, lastBlock(a.buf), a.size);
            len_ += a.size;
            release(a);
        }
    }
    return feed_->sourceOffsetOf(std::string_view(data_ + (from - base_), len_ - (from - base_)));
}

}  // namespace corvina
