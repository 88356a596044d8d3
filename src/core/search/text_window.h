#pragma once
// The window on a text that arrives piece by piece (a file read front to
// back): one buffer, where its first byte lies in the text, and the bytes
// read into it. The search reads what the window shows, says from where on
// it still needs the text, and asks for more; the window lets go of the
// rest, moves what is kept to the front and grows while a long stretch is
// kept (giving the memory back once it is passed).
//
// It shows only whole units: in a text of characters, the start of one that
// the next piece completes waits behind the end (completePrefix), so
// nothing above the window meets a character cut in two. At the text's end
// what waited is shown as it is.
//
// Positions count bytes of the text from its beginning (`start` when it is
// taken up in the middle).
//
// Reading ahead: once a text has needed a few pieces (a large file), and
// its owner allows it, a thread of the window's own asks the feed for the
// next pieces while the search goes over this one, into two buffers of
// their own, taking turns; at the next call for more, the window's buffer
// and the next one filled change places, and only the few bytes kept (a
// pair still open) are copied across. The thread never waits to be asked,
// only for a buffer to fill, so reading goes on at the speed of the system.
// The feed is then used by that thread alone: its owner stops it
// (settle()) before it touches the feed or its source itself.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace corvina {

// Hands out a text, a piece at a time: a file's bytes, or their internal
// form (unicode_text.h).
class TextFeed {
  public:
    virtual ~TextFeed() = default;
    // Writes the next bytes at `to` (at most `room`, at least one) and says
    // how many; 0 only once the text has ended.
    virtual std::size_t fill(char* to, std::size_t room) = 0;
    // Where `tail`, the last bytes handed out, begins in the source the text
    // is made of, when the feed can tell: the source can be read again, and
    // what was read of it has all been handed out. The stretch from there
    // can then be made again later (see LongM).
    virtual std::optional<std::uint64_t> sourceOffsetOf(std::string_view tail) const {
        (void)tail;
        return std::nullopt;
    }
};

// A stretch of text too long to hold: where it begins in the source, and
// its size in the text (never 0), to make it again from there.
struct LongM {
    std::uint64_t sourceAt = 0;
    std::uint64_t size = 0;
};

class TextWindow {
  public:
    enum class Units { Bytes, Utf8 };

    // `block` is how much is asked of the feed at a time. With `readAhead`,
    // the feed may be asked for the next piece while this one is searched
    // (see above): the feed must then depend on nothing the owner changes
    // meanwhile.
    TextWindow(TextFeed& feed, Units units, std::size_t block, std::uint64_t start,
               bool readAhead = false);
    ~TextWindow();
    TextWindow(const TextWindow&) = delete;
    TextWindow& operator=(const TextWindow&) = delete;

    // Where the shown text begins and ends.
    std::uint64_t begin() const { return base_; }
    std::uint64_t end() const { return base_ + shown_; }
    // All that is shown, and a stretch of it.
    std::string_view text() const { return std::string_view(data_, shown_); }
    std::string_view text(std::uint64_t from, std::uint64_t to) const {
        return std::string_view(data_ + (from - base_), to - from);
    }

    // Lets go of what lies before `keepFrom` and shows more: false, with
    // nothing more shown, once the text has ended. `spent` counts the bytes
    // newly shown.
    bool more(std::uint64_t keepFrom, std::size_t& spent);

    // Where the text from `from` on begins in the feed's source (see
    // TextFeed::sourceOffsetOf), the bytes waiting behind the end included.
    std::optional<std::uint64_t> sourceOffsetOf(std::uint64_t from);

    // Waits until the feed is asked for nothing: afterwards, until the next
    // call for more, the owner may use the feed's source.
    void settle() const;

  private:
    // Blocks read one after the other before reading ahead begins: a small
    // file, however many pieces its feed gives it in, is read without a
    // thread.
    static constexpr std::size_t kBlocksBeforeReadingAhead = 2;

    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t cap = 0;
    };
    // A buffer the thread fills: its last block.
    struct Ahead {
        enum class State { Free, Filling, Filled };
        Buffer buf;
        State state = State::Free;
        std::size_t size = 0;        // what the feed gave (0: the text ended)
        std::exception_ptr failure;  // what the feed threw instead
    };
    // Where the bytes taken along go in a buffer made anew.
    enum class Place { Front, LastBlock };

    char* lastBlock(const Buffer& b) const { return b.bytes.get() + b.cap - block_; }
    bool isTooLarge(std::size_t cap, std::size_t need) const {
        return cap > 8 * block_ && need < cap / 4;
    }
    char* fit(Buffer& b, std::size_t need, char* from, std::size_t size, Place place) const;
    void roll(std::uint64_t keepFrom);
    void showWholeUnits();
    void readPiece();
    void startReadingAhead();
    void takePieceReadAhead();
    // The next buffer filled, once it is (the thread let go on); nullptr
    // when there will be none.
    Ahead* nextFilled();
    void release(Ahead& ahead);
    void readAheadLoop();

    TextFeed* feed_;
    Units units_;
    std::size_t block_;
    Buffer buf_;
    char* data_ = nullptr;   // where the text held begins, in buf_
    std::size_t len_ = 0;    // bytes held from data_ on
    std::size_t shown_ = 0;  // of them, the whole units in front
    std::uint64_t base_;     // position of data_[0]
    bool ended_ = false;

    bool mayReadAhead_;
    std::uint64_t readAlone_ = 0;  // bytes read before reading ahead
    std::thread reader_;
    Ahead ahead_[2];
    int toFill_ = 0, toTake_ = 0;  // which buffer is next, for each side
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool held_ = false;  // the owner uses the feed: no more pieces
    bool stopped_ = false;       // the feed ended or failed
    bool quit_ = false;
};

}  // namespace corvina
