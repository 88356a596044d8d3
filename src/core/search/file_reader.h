#pragma once
// Reading one file front to back for the streamed search: the bytes as they
// come (ByteSource), and the search form made of them a piece at a time
// (RawFeed, UnicodeFeed). Nothing here ever holds the whole file.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files.h"
#include "files/mapped_file.h"
#include "search/encoding_verdict.h"
#include "search/folded_finder.h"
#include "search/text_window.h"
#include "text/unicode_text.h"

namespace corvina {

// The bytes of an open descriptor (a regular file, a pipe, a device), or of
// bytes already in memory.
class ByteSource {
  public:
    // `own`: the descriptor is closed when the source goes. Its blocks are
    // read through `read`, perhaps on a thread reading ahead.
    ByteSource(os::Handle fd, bool own, ReadFunction read);
    explicit ByteSource(std::string bytes);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Up to `size` bytes; 0 at the end, and from a read that failed on
    // (error() then tells why: what was read before it stays good).
    std::size_t read(char* to, std::size_t size);
    // Offsets count from where reading began. Reads on from `offset`; false
    // when the source cannot go back.
    bool seek(std::uint64_t offset);
    bool seekable() const { return seekable_; }
    std::uint64_t offset() const { return offset_ - origin_; }
    // The same, safe to ask from another thread while this one reads (a
    // window reading ahead): for progress.
    std::uint64_t reached() const { return reached_.load(std::memory_order_relaxed); }
    // Reading at places, on several threads at once (a window's lanes):
    // true when the source can (a file on disk, or bytes in memory).
    bool readsAtPlaces() const;
    // Up to `size` bytes at `offset`, leaving where reading stands alone:
    // fewer only at the end of the source, or before a read that failed
    // (`error` then tells why).
    std::size_t readAt(char* to, std::size_t size, std::uint64_t offset, int& error) const;
    // Moves on by what such a read at offset() gave, as read() would have.
    void passed(std::size_t asked, std::size_t got, int error);
    // Where reading ends (stopAt), counted as offset() is.
    std::uint64_t limit() const { return limit_ == kNoLimit ? kNoLimit : limit_ - origin_; }
    static constexpr std::uint64_t kNoLimit = static_cast<std::uint64_t>(-1);
    // Reading ends at `end` from now on: the file was checked that far.
    void stopAt(std::uint64_t end) { limit_ = origin_ + end; }
    // Makes a source that cannot go back (a pipe) able to, as a file is:
    // `kept`, the bytes it gave from position `from` on, goes into a
    // temporary file (os::openTemporaryFile: nothing is left behind), and so does everything it
    // gives from now on. False, with nothing changed, when no such file can be made.
    bool keepInTemporaryFile(std::string_view kept, std::uint64_t from);
    int error() const { return error_; }
    // How far into the source reading has come (bytes read at least once).
    std::uint64_t furthest() const { return furthest_ > origin_ ? furthest_ - origin_ : 0; }
    // True once a regular file ended before the size it had when it was opened.
    bool shrank() const { return shrank_; }
    os::Handle fd() const { return fd_; }

  private:
    std::size_t readOn(char* to, std::size_t size);
    std::size_t readKept(char* to, std::size_t size);
    bool keep(const char* bytes, std::size_t size);

    os::Handle fd_ = os::kNoHandle;
    bool own_ = false;
    ReadFunction read_ = os::read;
    os::Handle keptFd_ = os::kNoHandle;  // the temporary file, once there is one
    std::uint64_t keptFrom_ = 0;         // the position of its first byte
    bool inMemory_ = false;
    std::string memory_;
    bool seekable_ = false;
    bool regular_ = false;
    std::uint64_t sizeAtOpen_ = 0;
    std::uint64_t origin_ = 0;
    std::uint64_t offset_ = 0;
    std::atomic<std::uint64_t> reached_{0};  // offset() as last published
    std::uint64_t furthest_ = 0;
    std::uint64_t limit_ = kNoLimit;
    // The descriptor stands elsewhere than offset_ (reads at places).
    bool positionStale_ = false;
    int error_ = 0;
    bool shrank_ = false;
};

// A file's own bytes as the search form: code pages, and UTF-8 that is
// searched where it lies. Bytes given first (the head read to look for a
// byte-order mark, or a copy kept of a pipe) come before the source's.
//
// While the "auto" rule waits to see whether the file is UTF-8 throughout,
// the feed gives every byte on its way to the verdict and ends the text at
// the first piece that decides it is not; a copy of what it handed out is
// kept when asked (a source that cannot be read again).
class RawFeed : public TextFeed {
  public:
    // With `verdict`, the bytes go through it while it is undecided. With
    // `copy`, what the source gives is kept from position `copyStart` on,
    // after `copied` (a copy kept so far); past `copyBound` bytes the copy
    // goes to a temporary file of the source.
    RawFeed(ByteSource& source, std::size_t readSize, std::string first, EncodingVerdict* verdict,
            bool copy, std::string copied = std::string(), std::uint64_t copyStart = 0,
            std::size_t copyBound = static_cast<std::size_t>(-1));
    std::size_t fill(char* to, std::size_t room) override;
    std::optional<std::uint64_t> sourceOffsetOf(std::string_view tail) const override;

    // Ends the text at the first piece holding a byte beyond ASCII, which is
    // kept for the copy but not handed out (nor checked).
    void stopAtNonAscii() { asciiOnly_ = true; }
    bool stoppedAtNonAscii() const { return stoppedAtNonAscii_; }

    bool ended() const { return ended_; }
    // Bytes read past the feed (a look ahead to the end): the copy keeps them.
    void keepAhead(std::string_view bytes) {
        if (copying_)
            copy_.append(bytes);
    }
    // The copy from position `from` on; what lies before it is let go.
    std::string copyFrom(std::uint64_t from) const;
    void dropCopyBefore(std::uint64_t position);
    std::size_t copySize() const { return copy_.size(); }
    // Hands the copy to the source, which keeps it in a temporary file and
    // can go back from then on, so no copy is needed any more; false when
    // it could not (and it is not tried again).
    bool moveCopyToTemporaryFile();

    // Reading at places: a file's own bytes, with no verdict to feed nor
    // copy to keep, and the bytes given first handed out. With `x`, each
    // piece is looked at for it as it is read: a piece without one is quiet.
    void lookFor(const FoldedFinder* x) { x_ = x; }
    bool claim(std::size_t room, Placed& piece) override;
    void readPlaced(Placed& piece, char* to) const override;
    std::size_t takePlaced(const Placed& piece) override;

  private:
    ByteSource* source_;
    std::size_t readSize_;
    std::string first_;
    std::size_t firstAt_ = 0;
    EncodingVerdict* verdict_;
    bool copying_;
    bool asciiOnly_ = false;
    bool stoppedAtNonAscii_ = false;
    bool ended_ = false;
    std::uint64_t handedOut_ = 0;  // position after the last byte handed out
    std::string copy_;
    std::uint64_t copyStart_;  // position of copy_[0]
    std::size_t copyBound_;
    bool noTemporaryFile_ = false;
    const FoldedFinder* x_ = nullptr;
    std::uint64_t claimedTo_ = 0;  // where the next piece claimed lies
    std::size_t untaken_ = 0;      // pieces claimed and not yet taken
};

// The internal form of unicode_text.h, made a piece at a time from UTF-8
// (with bytes that are no character) or UTF-16; a character split between
// two reads waits for its second part.
class UnicodeFeed : public TextFeed {
  public:
    UnicodeFeed(ByteSource& source, std::size_t readSize, std::string first, UnicodeForm form);
    std::size_t fill(char* to, std::size_t room) override;
    std::optional<std::uint64_t> sourceOffsetOf(std::string_view tail) const override;
    bool ended() const { return ended_; }

  private:
    bool convertMore();

    ByteSource* source_;
    std::size_t readSize_;
    UnicodeForm form_;
    std::string in_;   // bytes read, the start of a split character in front
    std::string out_;  // converted, not yet handed out
    std::size_t outAt_ = 0;
    bool ended_ = false;
};

// Makes `m` again from the source, as a feed of the given form (the file's
// own bytes without one) made it: a piece at a time, each of whole units,
// in order. The source then reads on from where it stood. False when it
// ended or failed before all of m was made.
bool readAgain(ByteSource& source, std::optional<UnicodeForm> form, const LongM& m,
               std::size_t readSize, const std::function<void(std::string_view)>& piece);

}  // namespace corvina
