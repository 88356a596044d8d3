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
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& lane : lanes_) {
        if (lane.joinable())
            lane.join();
    }
}

void TextWindow::roll(std::uint64_t keepFrom) {
    const auto drop = static_cast<std::size_t>(keepFrom - base_);
    if (drop == 0)
        return;
    if (reading()) {
        // What is kept is copied in front of the next piece, where it was read.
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
    quietFrom_ = kNotQuiet;
    const std::size_t before = shown_;
    showWholeUnits();
    while (!ended_ && shown_ == before) {
        if (reading())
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
    int started = 0;
    try {
        for (Ahead& a : ahead_)
            fit(a.buf, 2 * block_, nullptr, 0, Place::Front);
        for (; started < kLanes; ++started)
            lanes_[started] = std::thread(&TextWindow::laneLoop, this, started);
    } catch (const std::system_error&) {
        // Fewer threads to be had: the lanes there are and the search read
        // all, and with none the search reads on as before.
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        lanesRunning_ = started;
    }
    changed_.notify_all();
}

TextWindow::Ahead* TextWindow::freeBuffer(int reader) {
    for (int i = 0; i < kBuffersEach; ++i) {
        Ahead& a = ahead_[reader * kBuffersEach + i];
        if (a.state == Ahead::State::Free)
            return &a;
    }
    return nullptr;
}

// A feed filled one piece after the other is asked nothing else meanwhile.
bool TextWindow::mayClaim(int reader) {
    return !held_ && !stopped_ && !filling_ && freeBuffer(reader) != nullptr;
}

// A feed read one piece after the other is filled in the order claimed:
// the pieces claimed before are all taken first. The next reader fills
// once the piece is read.
std::size_t TextWindow::fillInTurn(std::unique_lock<std::mutex>& lock, std::uint64_t number,
                                   char* to, std::exception_ptr& failed) {
    changed_.wait(lock, [&] { return taken_ == number; });
    std::size_t got = 0;
    if (!stopped_) {
        filling_ = true;
        lock.unlock();
        try {
            got = feed_->fill(to, block_);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        filling_ = false;
    }
    ++taken_;
    changed_.notify_all();
    return got;
}

// One piece read ahead into a buffer of the reader's own (a lane, or the
// search waiting for it): claimed in turn, read (and looked at by the feed
// while it is in this core's cache), and taken in the order claimed.
void TextWindow::readAhead(std::unique_lock<std::mutex>& lock, int reader) {
    Ahead& a = *freeBuffer(reader);
    const std::uint64_t number = claimed_++;
    order_[number % kBuffers] = static_cast<int>(&a - ahead_);
    a.state = Ahead::State::Filling;
    char* to = lastBlock(a.buf);
    TextFeed::Placed piece;
    std::size_t got = 0;
    std::exception_ptr failed;
    const bool placed = feed_->claim(block_, piece);
    if (placed) {
        lock.unlock();
        feed_->readPlaced(piece, to);
        lock.lock();
        // No piece claimed is left untaken, so the feed's place stays right.
        changed_.wait(lock, [&] { return taken_ == number; });
        got = stopped_ ? 0 : feed_->takePlaced(piece);
        ++taken_;
    } else {
        got = fillInTurn(lock, number, to, failed);
    }
    a.size = got;
    a.quiet = piece.quiet;
    a.failure = failed;
    a.state = Ahead::State::Filled;
    stopped_ = stopped_ || got == 0 || failed;
    changed_.notify_all();
}

void TextWindow::laneLoop(int lane) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || (lanesRunning_ > 0 && mayClaim(lane)); });
        if (quit_)
            return;
        readAhead(lock, lane);
    }
}

void TextWindow::settle() const {
    if (!reading())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    changed_.wait(lock, [&] {
        for (const Ahead& a : ahead_) {
            if (a.state == Ahead::State::Filling)
                return false;
        }
        return true;
    });
}

// The piece the search takes next, once it is read (the lanes let go on):
// its buffer is the search's until released. Rather than wait for it, the
// search reads one itself.
TextWindow::Ahead& TextWindow::nextFilled() {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
    // Every piece up to the one that ends the text is read, so the wait
    // ends.
    for (;;) {
        if (shownNext_ < claimed_) {
            Ahead& a = ahead_[order_[shownNext_ % kBuffers]];
            if (a.state == Ahead::State::Filled) {
                ++shownNext_;
                a.state = Ahead::State::Shown;
                return a;
            }
        }
        if (mayClaim(kLanes))
            readAhead(lock, kLanes);
        else
            changed_.wait(lock);
    }
}

// A buffer passed by the search goes back to its reader: with the memory
// of a long stretch given back.
void TextWindow::release(Ahead* a) {
    if (a == nullptr)
        return;
    if (isTooLarge(a->buf.cap, len_ + block_)) {
        a->buf = Buffer{};
        fit(a->buf, 2 * block_, nullptr, 0, Place::Front);
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        a->state = Ahead::State::Free;
    }
    changed_.notify_all();
}

void TextWindow::takePieceReadAhead() {
    Ahead& a = nextFilled();
    if (a.size == 0 || a.failure) {
        ended_ = true;
        const std::exception_ptr failed = a.failure;
        a.failure = nullptr;
        if (failed)
            std::rethrow_exception(failed);
        return;
    }
    // The piece is shown where it was read, what is kept in front of it.
    char* piece = fit(a.buf, len_ + block_, lastBlock(a.buf), a.size, Place::LastBlock);
    std::memcpy(piece - len_, data_, len_);
    quietFrom_ = a.quiet ? base_ + len_ : kNotQuiet;
    data_ = piece - len_;
    len_ += a.size;
    release(showing_);
    showing_ = &a;
}

std::optional<std::uint64_t> TextWindow::sourceOffsetOf(std::uint64_t from) {
    if (reading()) {
        // The feed has handed out the pieces read ahead too: they join the
        // text held in the window's own buffer (behind the end, shown at the
        // next call for more), and the lanes wait until then.
        settle();
        if (showing_ != nullptr) {
            if (buf_.cap < len_ + block_ || isTooLarge(buf_.cap, len_ + block_)) {
                const std::size_t cap = std::max(len_ + block_, 2 * block_);
                buf_ = Buffer{std::unique_ptr<char[]>(new char[cap]), cap};
            }
            std::memcpy(buf_.bytes.get(), data_, len_);
            data_ = buf_.bytes.get();
            release(showing_);
            showing_ = nullptr;
        }
        while (shownNext_ < claimed_) {
            Ahead& a = ahead_[order_[shownNext_ % kBuffers]];
            if (a.state != Ahead::State::Filled || a.failure)
                break;  // a failure is told at the next call for more
            ++shownNext_;
            if (a.size == 0) {
                ended_ = true;
                release(&a);
                break;
            }
            const auto held = static_cast<std::size_t>(data_ - buf_.bytes.get()) + len_;
            data_ = fit(buf_, held + a.size, data_, len_, Place::Front);
            std::memcpy(data_ + len_, lastBlock(a.buf), a.size);
            len_ += a.size;
            release(&a);
        }
    }
    return feed_->sourceOffsetOf(std::string_view(data_ + (from - base_), len_ - (from - base_)));
}

}  // namespace corvina
