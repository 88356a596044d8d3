/*
 * Reads a file's bytes for the search through ByteSource and hands them out through two feeds:
 * RawFeed gives the bytes as they are, UnicodeFeed gives UTF-8 or UTF-16 turned into the internal
 * form. ByteSource keeps offset_ from the origin where the handle stood at open, the furthest
 * point read and an optional limit; a stream that cannot seek can be made seekable by keeping what
 * it gave in a temporary file. RawFeed can also claim pieces at known places, have them filled by
 * readPlaced, and take them back in claim order, since each take advances the source. readAgain
 * seeks back to a match, reads it through a fresh feed and restores the position.
 */
#include "search/file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/result_place.h"
#include "stops.h"
#include "text/unicode_text.h"

namespace corvina {

ByteSource::ByteSource(os::Handle fd, bool own, ReadFunction read)
    : fd_(fd), own_(own), read_(read) {
    // Only a regular file is seekable from the start; its size at open lets a short read later be
    // told as a file that shrank.
    os::FileInfo info;
    if (os::handleInfo(fd_, info) && info.kind == os::Kind::File) {
        regular_ = true;
        seekable_ = true;
        sizeAtOpen_ = info.size;
        const std::int64_t at = os::position(fd_);
        // origin_ is where the handle already stood, so offsets handed to callers count from 0
        // there; a failed position (negative) counts as 0.
        origin_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
        offset_ = origin_;
    }
}

ByteSource::ByteSource(std::string bytes)
    : inMemory_(true), memory_(std::move(bytes)), seekable_(true) {}

ByteSource::~ByteSource() {
    if (own_)
        os::close(fd_);
    os::close(keptFd_);
}

bool ByteSource::keepInTemporaryFile(std::string_view kept, std::uint64_t from) {
    // Only a healthy stream not yet seekable qualifies, and only when kept ends exactly at the
    // present offset, so the temporary file and the stream after it form one unbroken run. E.g.
    // origin 0, from 100 and 50 kept bytes need offset_ 150.
    if (seekable_ || inMemory_ || error_ != 0 || origin_ + from + kept.size() != offset_)
        return false;
    keptFd_ = os::openTemporaryFile();
    keptFrom_ = origin_ + from;
    // A failed open or first write leaves the source as it was: no kept file and not seekable.
    if (keptFd_ == os::kNoHandle || !keep(kept.data(), kept.size())) {
        os::close(keptFd_);
        keptFd_ = os::kNoHandle;
        error_ = 0;  // the stream itself is still good
        return false;
    }
    // From here seek can go back to any offset between keptFrom_ and furthest_.
    seekable_ = true;
    return true;
}

// Appends to the temporary file what the stream gave; a failure (a full
// disk) ends the reading, as a failed read does.
bool ByteSource::keep(const char* bytes, std::size_t size) {
    while (size > 0) {
        const std::int64_t wrote = os::write(keptFd_, bytes, size);
        // A zero-byte write is taken as ENOSPC, so the loop cannot spin.
        if (wrote <= 0) {
            error_ = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// What the stream gave before, read back from the temporary file.
std::size_t ByteSource::readKept(char* to, std::size_t size) {
    // Reads stop at furthest_, the end of what the temporary file holds; the file starts at
    // keptFrom_, so the place in it is offset_ - keptFrom_.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, furthest_ - offset_));
    const std::int64_t got = os::readAt(keptFd_, to, size, offset_ - keptFrom_);
    if (got > 0) {
        offset_ += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }
    // A zero return means the kept file is shorter than furthest_ says, so it counts as EIO.
    error_ = got < 0 ? errno : EIO;
    return 0;
}

bool ByteSource::readsAtPlaces() const {
    // Reading at places needs no error, no temporary file, and a source in memory or a regular
    // file read by the system's own reads.
    return error_ == 0 && keptFd_ == os::kNoHandle &&
           (inMemory_ || (regular_ && os::readsFilesAsTheSystem(read_)));
}

// Reads without moving offset_, looping until size is filled, the file ends or a read fails; end
// of file leaves error 0, so only error tells failure from end.
std::size_t ByteSource::readAt(char* to, std::size_t size, std::uint64_t offset, int& error) const {
    const std::uint64_t at = origin_ + offset;
    if (inMemory_)
        return at >= memory_.size() ? 0 : memory_.copy(to, size, static_cast<std::size_t>(at));
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t got = os::readAt(fd_, to + done, size - done, at + done);
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Accounts for a piece readAt filled: offset_ moves as a plain read would, and the handle's own
// position is marked stale because readAt did not move it.
void ByteSource::passed(std::size_t asked, std::size_t got, int error) {
    offset_ += got;
    furthest_ = std::max(furthest_, offset_);
    positionStale_ = !inMemory_;
    if (error != 0)
        error_ = error;
    else if (got < asked && regular_ && offset_ < sizeAtOpen_ && limit_ == kNoLimit)
        shrank_ = true;
    // Relaxed is enough: reached_ is only a progress figure and orders no other data.
    reached_.store(offset_ - origin_, std::memory_order_relaxed);
}

std::size_t ByteSource::read(char* to, std::size_t size) {
    // The reached position is published after every read, however readOn ended.
    const std::size_t got = readOn(to, size);
    reached_.store(offset_ - origin_, std::memory_order_relaxed);
    return got;
}

std::size_t ByteSource::readOn(char* to, std::size_t size) {
    // Once an error is set or the limit reached, every later read gives 0.
    if (error_ != 0 || offset_ >= limit_)
        return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit_ - offset_));
    if (inMemory_) {
        const std::size_t n = offset_ >= memory_.size()
                                  ? 0
                                  : memory_.copy(to, size, static_cast<std::size_t>(offset_));
        offset_ += n;
        furthest_ = std::max(furthest_, offset_);
        return n;
    }
    // After a seek back into kept bytes, reads come from the temporary file until furthest_, then
    // from the stream again.
    if (keptFd_ != os::kNoHandle && offset_ < furthest_)
        return readKept(to, size);
    // After placed reads the handle may stand elsewhere than offset_, so it is moved back before a
    // plain read.
    if (positionStale_) {
        if (!os::seek(fd_, offset_)) {
            error_ = errno != 0 ? errno : EIO;
            return 0;
        }
        positionStale_ = false;
    }
    const std::int64_t got = readSome(read_, fd_, to, size);
    if (got > 0) {
        // New stream bytes go into the temporary file before they count, so it always ends at
        // furthest_; a failed write ends the reading.
        if (keptFd_ != os::kNoHandle && !keep(to, static_cast<std::size_t>(got)))
            return 0;
        offset_ += static_cast<std::uint64_t>(got);
        furthest_ = std::max(furthest_, offset_);
        return static_cast<std::size_t>(got);
    }
    if (got == 0) {
        // End before the size at open of a regular file, with no limit, marks it shrunk.
        if (regular_ && offset_ < sizeAtOpen_ && limit_ == kNoLimit)
            shrank_ = true;
        return 0;
    }
    error_ = errno;
    return 0;
}

bool ByteSource::seek(std::uint64_t offset) {
    const std::uint64_t at = origin_ + offset;
    if (!seekable_)
        return false;
    if (keptFd_ != os::kNoHandle) {
        // Nothing before keptFrom_ was kept and nothing past furthest_ was read yet; e.g. with
        // keptFrom_ 100 and furthest_ 400, a seek to 50 fails.
        if (at < keptFrom_ || at > furthest_)
            return false;
    } else if (!inMemory_ && !os::seek(fd_, at)) {
        return false;
    }
    offset_ = at;
    positionStale_ = false;
    reached_.store(offset_ - origin_, std::memory_order_relaxed);
    return true;
}

// ---------------------------------------------------------------- raw bytes

RawFeed::RawFeed(ByteSource& source, std::size_t readSize, std::string first,
                 EncodingVerdict* verdict, bool copy, std::string copied, std::uint64_t copyStart,
                 std::size_t copyBound)
    : source_(&source),
      readSize_(std::max<std::size_t>(readSize, 1)),
      first_(std::move(first)),
      verdict_(verdict),
      copying_(copy),
      copy_(std::move(copied)),
      copyStart_(copyStart),
      copyBound_(copyBound) {}

// Hands out first_ (bytes already read ahead), then the source's bytes. While the verdict still
// checks UTF-8 each read is fed to it, and the read that decides a code page ends the feed with 0.
std::size_t RawFeed::fill(char* to, std::size_t room) {
    const bool checking =
        verdict_ != nullptr && verdict_->state() == EncodingVerdict::State::Utf8SoFar;
    // Nothing more after the end, after a byte beyond ASCII in an ASCII-only feed, or once the
    // verdict settled on anything but valid UTF-8.
    if (ended_ || stoppedAtNonAscii_ ||
        (verdict_ != nullptr && !checking && !verdict_->plainUtf8()))
        return 0;
    std::size_t n = 0;
    const bool fromSource = firstAt_ >= first_.size();
    if (!fromSource) {
        n = first_.copy(to, std::min(room, readSize_), firstAt_);
        firstAt_ += n;
    } else {
        // Moved before a read that would make the copy's buffer grow (twice
        // as large) past the bound.
        if (copying_ && copy_.size() + readSize_ > copy_.capacity() &&
            copy_.capacity() > copyBound_ / 2)
            moveCopyToTemporaryFile();
        n = source_->read(to, std::min(room, readSize_));
    }
    if (n == 0) {
        ended_ = true;
        return 0;
    }
    const std::string_view got(to, n);
    // Only bytes taken from the source join the copy, not those of first_.
    if (copying_ && fromSource)
        copy_.append(got);
    // The bytes were taken from the source but are not handed out; stoppedAtNonAscii_ keeps every
    // later call at 0.
    if (asciiOnly_ && !isAscii(got)) {
        stoppedAtNonAscii_ = true;
        return 0;
    }
    if (checking) {
        verdict_->feed(got);
        if (verdict_->decided())
            return 0;  // not UTF-8: the search ends here and starts again as a code page
    }
    handedOut_ += n;
    return n;
}

// Reserves the next piece's place without reading it. Not possible while copying, checking
// encoding or handing out first_, nor from a source that cannot read at places.
bool RawFeed::claim(std::size_t room, Placed& piece) {
    if (copying_ || verdict_ != nullptr || firstAt_ < first_.size() || ended_ ||
        stoppedAtNonAscii_ || !source_->readsAtPlaces())
        return false;
    // With no piece outstanding claims start again at the source's offset; otherwise they follow
    // the last claim.
    if (untaken_ == 0)
        claimedTo_ = source_->offset();
    const std::uint64_t limit = source_->limit();
    piece.at = claimedTo_;
    // A piece at or past the limit has size 0; e.g. limit 1000, claimedTo_ 900 and readSize_ 256
    // give 100.
    piece.size = claimedTo_ >= limit ? 0
                                     : static_cast<std::size_t>(std::min<std::uint64_t>(
                                           std::min(room, readSize_), limit - claimedTo_));
    claimedTo_ += piece.size;
    ++untaken_;
    return true;
}

void RawFeed::readPlaced(Placed& piece, char* to) const {
    int error = 0;
    // readAt leaves the source's offset alone, so filling pieces changes nothing shared;
    // takePlaced does the accounting.
    const std::size_t got = source_->readAt(to, piece.size, piece.at, error);
    piece.got = static_cast<std::int64_t>(got);
    piece.error = error;
    // One scan looks for x and learns whether the piece is all ASCII.
    const std::string_view bytes(to, got);
    bool ascii = false;
    // quiet: x_ is set and the piece holds no occurrence of it.
    piece.quiet = x_ != nullptr && x_->findNoting(bytes, ascii) == FoldedFinder::npos;
    // checked is false only when an ASCII-only feed gets a piece with a byte beyond ASCII.
    piece.checked = !asciiOnly_ || ascii || isAscii(bytes);
}

std::size_t RawFeed::takePlaced(const Placed& piece) {
    --untaken_;
    // Pieces after the end are dropped without moving the source.
    if (ended_ || stoppedAtNonAscii_)
        return 0;
    const auto got = static_cast<std::size_t>(std::max<std::int64_t>(piece.got, 0));
    // passed advances the source by this piece, which is why pieces must be taken in the order
    // claimed.
    source_->passed(piece.size, got, piece.error);
    // A piece cut short is the last: the pieces claimed after it do not
    // follow on from it.
    ended_ = got < piece.size || piece.error != 0;
    if (got == 0)
        return 0;
    // The source has already moved past this piece, yet it is not handed out.
    if (!piece.checked) {
        stoppedAtNonAscii_ = true;
        return 0;
    }
    handedOut_ += got;
    return got;
}

std::optional<std::uint64_t> RawFeed::sourceOffsetOf(std::string_view tail) const {
    // A piece read but not handed out (the first beyond ASCII) lies between
    // the tail and the source's position.
    if (copying_ || stoppedAtNonAscii_ || !source_->seekable())
        return std::nullopt;
    // The source's position less the first_ bytes still unread and the tail's length; e.g. offset
    // 5000, 100 left in first_ and a tail of 300 give 4600.
    return source_->offset() - (first_.size() - firstAt_) - tail.size();
}

std::string RawFeed::copyFrom(std::uint64_t from) const {
    // An offset before copyStart_ gives the whole copy; one past its end gives empty.
    const auto skip = static_cast<std::size_t>(std::max(from, copyStart_) - copyStart_);
    return copy_.substr(std::min(skip, copy_.size()));
}

bool RawFeed::moveCopyToTemporaryFile() {
    // A failure sets noTemporaryFile_, which stops every later try.
    if (!copying_ || noTemporaryFile_)
        return false;
    if (!source_->keepInTemporaryFile(copy_, copyStart_)) {
        noTemporaryFile_ = true;
        return false;
    }
    // The copy now lives in the source's temporary file, and its memory is freed.
    copying_ = false;
    copy_ = std::string();
    return true;
}

void RawFeed::dropCopyBefore(std::uint64_t position) {
    if (!copying_ || position <= copyStart_)
        return;
    const auto drop = static_cast<std::size_t>(position - copyStart_);
    // Let go in large steps, so that a pipe with many pairs is not copied
    // again for each of them.
    if (drop < copy_.size() / 2 && drop < (std::size_t{1} << 20))
        return;
    copy_.erase(0, std::min(drop, copy_.size()));
    copyStart_ = position;
}

// ---------------------------------------------------------------- Unicode

UnicodeFeed::UnicodeFeed(ByteSource& source, std::size_t readSize, std::string first,
                         UnicodeForm form)
    : source_(&source),
      readSize_(std::max<std::size_t>(readSize, 1)),
      form_(form),
      in_(std::move(first)) {}

// Reads one more block after the bytes waiting in in_ and converts every whole unit to out_; a
// unit cut at the block's end waits for the next read. False only once the end is reached and
// nothing waited.
bool UnicodeFeed::convertMore() {
    if (ended_ && in_.empty())
        return false;
    out_.clear();
    outAt_ = 0;
    const std::size_t kept = in_.size();
    // in_ grows so the read lands in place, then shrinks to what came.
    in_.resize(kept + readSize_);
    const std::size_t got = ended_ ? 0 : source_->read(in_.data() + kept, readSize_);
    in_.resize(kept + got);
    if (got == 0) {
        // The end: what waited is converted as it is (the odd last byte of
        // UTF-16 and a cut-off sequence become units of their own).
        ended_ = true;
        appendInternal(in_, form_, out_);
        in_.clear();
        return !out_.empty();
    }
    const std::size_t wait = in_.size() - completePrefix(in_, form_);
    appendInternal(std::string_view(in_).substr(0, in_.size() - wait), form_, out_);
    in_.erase(0, in_.size() - wait);
    return true;
}

std::optional<std::uint64_t> UnicodeFeed::sourceOffsetOf(std::string_view tail) const {
    // Only where all that was converted has been handed out: the bytes
    // still waiting in in_ are the next to be converted.
    if (!source_->seekable() || outAt_ != out_.size())
        return std::nullopt;
    // PlaceCounter gives the tail's size in the source form, counting each internal unit at the
    // bytes it had there.
    const PlaceCounter bytes(form_ == UnicodeForm::Utf8 ? PlaceCounter::Form::Utf8Internal
                                                        : PlaceCounter::Form::Utf16Internal,
                             0, ResultPlace{});
    return source_->offset() - in_.size() - bytes.after(ResultPlace{}, tail).offset;
}

std::size_t UnicodeFeed::fill(char* to, std::size_t room) {
    const bool utf16 = form_ != UnicodeForm::Utf8;
    // UTF-16 with room enough is written straight where it is asked for.
    while (outAt_ == out_.size() && utf16 && !ended_ && room >= utf16InternalRoom(64)) {
        const std::size_t want = std::min(readSize_, (room - utf16InternalRoom(0)) / 3 * 2);
        const std::size_t kept = in_.size();
        in_.resize(kept + want);
        const std::size_t got = source_->read(in_.data() + kept, want);
        in_.resize(kept + got);
        if (got == 0) {
            ended_ = true;
            if (in_.empty())
                return 0;
            // Leftover too large for the room goes through convertMore and out_.
            if (utf16InternalRoom(in_.size()) > room)
                break;  // through the staged way below
            const std::size_t n = utf16IntoInternal(in_, form_ == UnicodeForm::Utf16BE, to);
            in_.clear();
            return n;
        }
        const std::size_t wait = in_.size() - completePrefix(in_, form_);
        const std::size_t n = utf16IntoInternal(std::string_view(in_).substr(0, in_.size() - wait),
                                                form_ == UnicodeForm::Utf16BE, to);
        in_.erase(0, in_.size() - wait);
        // n of 0 (only a cut unit came) loops for another read.
        if (n > 0)
            return n;
    }
    // The staged way converts into out_ and copies out what fits, keeping outAt_ for the rest.
    while (outAt_ == out_.size()) {
        if (!convertMore())
            return 0;
    }
    const std::size_t n = std::min(room, out_.size() - outAt_);
    std::memcpy(to, out_.data() + outAt_, n);
    outAt_ += n;
    return n;
}

// ---------------------------------------------------------------- again

bool readAgain(ByteSource& source, std::optional<UnicodeForm> form, const LongM& m,
               std::size_t readSize, const std::function<void(std::string_view)>& piece) {
    // Where the source stood is kept so it can be put back once the match is read again.
    const std::uint64_t back = source.offset();
    // An unseekable source, or a place it cannot reach, gives false before anything is read.
    if (!source.seek(m.sourceAt))
        return false;
    std::unique_ptr<TextFeed> feed;
    if (form)
        feed = std::make_unique<UnicodeFeed>(source, readSize, std::string(), *form);
    else
        feed = std::make_unique<RawFeed>(source, readSize, std::string(), nullptr, false);
    // Room for a read's worth of the widest form, and a unit cut short.
    std::string made(utf16InternalRoom(2 * std::max<std::size_t>(readSize, 64)) + 4, '\0');
    std::size_t waiting = 0;  // the start of a unit cut short by the room given
    std::uint64_t left = m.size;
    while (left > 0) {
        const auto room =
            static_cast<std::size_t>(std::min<std::uint64_t>(made.size() - waiting, left));
        const std::size_t n = feed->fill(made.data() + waiting, room);
        if (n == 0)
            break;
        left -= n;
        const std::size_t have = waiting + n;
        // With a Unicode form, a UTF-8 unit cut by the room is held back and moved to the front,
        // so each piece holds whole units; the last piece goes out as it is.
        waiting = form && left > 0 ? have - completePrefix(std::string_view(made.data(), have),
                                                           UnicodeForm::Utf8)
                                   : 0;
        piece(std::string_view(made.data(), have - waiting));
        std::memmove(made.data(), made.data() + have - waiting, waiting);
    }
    source.seek(back);
    // True only when all m.size bytes came; an early end gives false.
    return left == 0;
}

}  // namespace corvina
