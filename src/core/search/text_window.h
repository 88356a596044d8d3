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
// its owner allows it, a thread of the window's own (a lane) reads the
// next pieces while the search goes over this one, and the search reads
// one itself rather than wait. Each reader reads into two buffers of its
// own, so that the bytes it writes, and looks at, stay in its core's cache.
// A piece is shown where it was read, only the few bytes kept (a pair
// still open) copied in front of it, and its buffer goes back to its
// reader once the search has passed it. A lane never waits to be asked,
// only for a buffer to be free, so reading goes on at the speed of the
// system. The feed is then used by the readers alone: its owner stops them
// (settle()) before it touches the feed or its source itself.
//
// A feed that can be read at places (a file on disk) is read by all of
// them at once, each piece at the place the feed gave it when it was
// claimed; the pieces are then taken in the order claimed. The feed may
// look at a piece as it reads it: where the piece holds nothing the search
// looks for, the search only has to look at the bytes in front of it
// (quietFrom()). A feed read one piece after the other is filled in turn.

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

    // A piece read at a place in the source (see the window's lanes).
    struct Placed {
        std::uint64_t at = 0;  // where in the source
        std::size_t size = 0;  // how much was asked
        std::int64_t got = 0;  // how much was read; -1 when the read failed
        int error = 0;         // then why
        bool checked = true;   // the feed's own check of the piece passed
        bool quiet = false;    // it holds nothing the search looks for
    };
    // Claims the next piece, of at most `room` bytes, to be read at its
    // place: false for a feed read only one piece after the other (fill()).
    virtual bool claim(std::size_t room, Placed& piece) {
        (void)room;
        (void)piece;
        return false;
    }
    // Reads a claimed piece to `to`: on any thread, while others read theirs.
    virtual void readPlaced(Placed& piece, char* to) const {
        (void)to;
        piece.got = 0;
    }
    // Takes a piece read, in the order the pieces were claimed, as fill()
    // would have handed it out: the bytes it gives (0 once the text ends).
    virtual std::size_t takePlaced(const Placed& piece) {
        (void)piece;
        return 0;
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

    // Where the last piece shown begins when the feed found it quiet; end()
    // otherwise. A match of what the search looks for that lies in the
    // window from there on begins in front of it.
    std::uint64_t quietFrom() const { return quietFrom_ == kNotQuiet ? end() : quietFrom_; }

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
    // Threads reading ahead besides the search (two cores kept busy).
    static constexpr int kLanes = 1;
    static constexpr int kBuffersEach = 2;
    static constexpr int kBuffers = kBuffersEach * (kLanes + 1);
    static constexpr std::uint64_t kNotQuiet = static_cast<std::uint64_t>(-1);

    // A buffer read ahead into: its last block.
    struct Ahead {
        enum class State { Free, Filling, Filled, Shown };
        Buffer buf;
        State state = State::Free;
        std::size_t size = 0;        // what the feed gave (0: the text ended)
        bool quiet = false;          // as the feed found it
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
    // The buffers of reader r (a lane, or kLanes for the search) are
    // ahead_[r * kBuffersEach] on.
    Ahead* freeBuffer(int reader);
    bool mayClaim(int reader);
    void readAhead(std::unique_lock<std::mutex>& lock, int reader);
    std::size_t fillInTurn(std::unique_lock<std::mutex>& lock, std::uint64_t number, char* to,
                           std::exception_ptr& failed);
    void laneLoop(int lane);
    Ahead& nextFilled();
    void release(Ahead* ahead);
    bool reading() const { return lanesRunning_ > 0; }

    TextFeed* feed_;
    Units units_;
    std::size_t block_;
    Buffer buf_;
    char* data_ = nullptr;   // where the text held begins, in buf_ or showing_
    std::size_t len_ = 0;    // bytes held from data_ on
    std::size_t shown_ = 0;  // of them, the whole units in front
    std::uint64_t base_;     // position of data_[0]
    bool ended_ = false;

    std::uint64_t quietFrom_ = kNotQuiet;

    bool mayReadAhead_;
    std::uint64_t readAlone_ = 0;  // bytes read before reading ahead
    std::thread lanes_[kLanes];
    int lanesRunning_ = 0;  // the lanes that started, all at once
    Ahead ahead_[kBuffers];
    int order_[kBuffers] = {};               // the buffer of piece n, at n % kBuffers
    std::uint64_t claimed_ = 0, taken_ = 0;  // pieces claimed, and taken in that order
    std::uint64_t shownNext_ = 0;            // the piece the search takes next
    Ahead* showing_ = nullptr;               // the buffer read ahead data_ lies in
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool held_ = false;  // the owner uses the feed: no more pieces
    bool stopped_ = false;       // the feed ended or failed
    bool filling_ = false;       // a reader fills from the feed in turn
    bool quit_ = false;
};

}  // namespace corvina
