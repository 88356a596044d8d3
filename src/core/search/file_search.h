#pragma once
// One file's search, the same for the window and for corvina-extract:
// the file is read in the encoding its choice decides, searched with the
// markers made ready for that encoding once per run (search_markers.h),
// and each M found can be had as the bytes it has in the file or as UTF-8
// text.
//
// Files read in a single-byte code page go through the byte engine (over
// the code page's fold table); UTF-8 and UTF-16 files through the character
// engine (over the internal form of unicode_text.h).
//
// A file is read front to back once, through one window (text_window.h);
// bytes already in memory are handed out the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "files/mapped_file.h"
#include "formats/result_place.h"
#include "search/encoding_verdict.h"
#include "search/pair_search.h"
#include "search/search_markers.h"
#include "text/text_encoding.h"

namespace corvina {

// M as found: its bytes in the file and the file's encoding, which is what
// the result list keeps.
struct Extracted {
    std::string bytes;
    FileEncoding encoding;
};

// True when `typed` (UTF-8) can be put into the encoding: always for
// well-formed text and a Unicode encoding; for a code page, when it has
// every character.
bool encodingCanHold(const FileEncoding& encoding, std::string_view typed);

// What the search form of a file is, and how M in it becomes the file's
// bytes or text.
class SearchForm {
  public:
    SearchForm() = default;
    SearchForm(const FileEncoding& encoding, bool transcoded)
        : encoding_(encoding), transcoded_(transcoded) {}

    const FileEncoding& encoding() const { return encoding_; }
    // True when appendPrinted() would give m itself.
    bool printsAsFound() const {
        return !transcoded_ && encoding_.kind != FileEncoding::Kind::Utf16LE &&
               encoding_.kind != FileEncoding::Kind::Utf16BE;
    }
    void appendSourceBytes(std::string_view m, std::string& out) const;
    Extracted extracted(std::string_view m) const;
    // M as UTF-8 text: decoded from the code page, or with U+FFFD for each
    // unit that is not a character.
    void appendUtf8(std::string_view m, std::string& out) const;
    // What corvina-extract prints for M: the file's own bytes for code pages
    // and UTF-8, the UTF-8 text for UTF-16 (the terminal's encoding).
    void appendPrinted(std::string_view m, std::string& out) const;
    // A typed marker as it is printed next to M from this file: in the code
    // page for code pages (empty when the page cannot hold it), else as typed.
    std::string printedMarker(std::string_view typed) const;

  private:
    FileEncoding encoding_;
    bool transcoded_ = false;
};

// One pair as a file's search hands it out.
struct FoundPair {
    std::string_view m;  // in the search form; valid until the next call
    // Instead of m, an M too long to hold: FileSearch::readAgain makes it.
    std::optional<LongM> longM;
    // With places asked for: where M begins, and where its x begins (the
    // place of a result that puts x in front). See result_place.h.
    ResultPlace place;
    ResultPlace xPlace;
};

class ByteSource;
class RawFeed;
class UnicodeFeed;

// One file's search, read front to back once through a reused buffer: the
// search works across refills, so memory depends neither on the file's
// size nor on the number of its pairs (see pair_search.h).
//
// "auto" decides UTF-8 only for a file that is valid UTF-8 to its last byte.
// The search starts as UTF-8 and checks every byte on its way; the pairs it
// finds wait until the file is known to be UTF-8, and a file that turns out
// not to be is searched again as the code page, from the last place where
// all had been ASCII. Pairs from text of ASCII alone may go out at once
// (Options::earlyAscii) when the markers find the same there either way.
// When many pairs wait, the rest of the file is checked first (read once
// more, ahead of the search), so that they need not wait for its end.
//
// A stream (a pipe) cannot be read again, so for "auto" a copy is kept of
// what the search may have to go over again, and the pairs wait for the
// stream's end. Before the copy and the pairs waiting pass
// Options::keptInMemory, the copy goes to a temporary file, and the stream
// is searched on as a file is.
class FileSearch {
  public:
    // Read at a time, and asked of the reader at a time. On the machine
    // measured, 1 MiB took a fifth less time than 64 KiB (fewer calls into
    // the system); 512 KiB, read ahead on two cores, keeps each reader's
    // two buffers in its core's cache (2 MiB there), and took less again.
    static constexpr std::size_t kBlock = std::size_t{1} << 19;
    static constexpr std::size_t kKeptInMemory = std::size_t{64} << 20;

    // In a file that can seek, an M is held only up to this size while its
    // y is looked for: a longer one is let go, and read from the file again
    // once its y comes (FoundPair::longM). An x whose y never comes costs no
    // memory. On a pipe, M is held whatever its size.
    static constexpr std::size_t kHoldUpTo = std::size_t{8} << 20;

    struct Options {
        bool places = false;         // count each pair's ResultPlace
        bool earlyAscii = false;     // see above; the encoding() is then settled later
        std::size_t block = kBlock;  // tests make these tiny
        std::size_t readSize = kBlock;
        std::size_t keptInMemory = kKeptInMemory;
        std::size_t holdUpTo = kHoldUpTo;
        // How the file's blocks are read (bytes in memory need none).
        ReadFunction read = os::read;
    };

    // The file open on `fd`, from where it stands; closed at the end when
    // owned. Searched for `markers`, in the encoding their choice decides;
    // they must outlive the search.
    FileSearch(os::Handle fd, bool own, const SearchMarkers& markers, Options options);
    // Bytes in memory, as a file holding them.
    FileSearch(std::string bytes, const SearchMarkers& markers, Options options);
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // The next pair. A marker the file's encoding cannot hold matches
    // nothing, so the file is then finished. At most about `budget` bytes
    // are read before Busy is returned.
    SearchStep next(FoundPair& out, std::size_t budget = kNoBudget);

    // Makes a long M of this file again (FoundPair::longM), in the search
    // form, a piece at a time (each of whole units, in order). False when
    // the file no longer held all of it; what it held was handed out.
    bool readAgain(const LongM& m, const std::function<void(std::string_view)>& piece);

    // What the file is read as. Final once a pair has been handed out (but
    // see Options::earlyAscii) or the search has finished.
    const FileEncoding& encoding() const { return form_.encoding(); }
    const SearchForm& form() const { return form_; }
    // The error number of a read that failed partway (what was read before
    // it was searched); 0 when none did.
    int readError() const;
    // The bytes of the file read so far (a byte read twice counts once).
    std::uint64_t bytesRead() const;
    // How far into the file the search has got, give or take a buffer: it
    // holds still while "auto" reads the rest of the file ahead, and goes
    // back when a file found not to be UTF-8 is searched again.
    std::uint64_t searchedTo() const;
    // True when the file ended before the size it had when it was opened.
    bool shrank() const;

  private:
    struct Held {
        std::size_t end;  // in held_
        ResultPlace place, xPlace;
        std::optional<LongM> longM;
    };

    void begin();
    void settle() const;
    void stopEngine();
    bool feedMayReadAhead() const;
    void startEngine(std::uint64_t start, const ResultPlace& place);
    SearchStep engineNext(StreamPair& pair, std::size_t budget);
    std::uint64_t engineFreshStart() const;
    ResultPlace engineFreshPlace();
    bool haveEngine() const { return engine_.has_value(); }
    void noteCheckpoint(bool now = false);
    void keepMemoryBounded();
    void restartAsCodePage();
    void restartAsUnicode();
    void settleUtf8();
    // The verdict found a byte that is not UTF-8.
    bool refused() const;
    // The end reached: true when the file is UTF-8 throughout.
    bool utf8ToTheEnd();
    std::optional<SearchStep> checkAhead(std::size_t budget);
    std::optional<SearchStep> searchOn(FoundPair& out, std::size_t budget);
    void searchEnded();
    void hold(const StreamPair& pair);
    void dropHeld();
    bool releaseHeld(FoundPair& out);

    std::unique_ptr<ByteSource> source_;
    const SearchMarkers* markers_;
    Options options_;
    EncodingVerdict verdict_;
    enum class Phase {
        NotBegun,
        Searching,
        CheckingAhead,  // reading the rest ahead for the verdict, to come back
        CheckingToEnd,  // the same once the search has ended
        Done,
    };
    Phase phase_ = Phase::NotBegun;
    SearchForm form_;
    std::size_t markSize_ = 0;
    PlaceCounter::Form placeForm_ = PlaceCounter::Form::Bytes;
    bool undecided_ = false;  // "auto" has not yet seen the whole file
    // While all of such a file read so far is ASCII, the byte engine finds
    // what the character engine would, at the speed of a code page.
    bool asciiEngine_ = false;
    std::unique_ptr<RawFeed> raw_;
    std::unique_ptr<UnicodeFeed> unicode_;
    // The window over the feed, and the one engine that reads it: bytes
    // (a code page, or UTF-8 while it is all ASCII) or characters. None
    // where x or y can match nothing.
    std::optional<TextWindow> window_;
    std::optional<std::variant<BytePairSearch, UnicodePairSearch>> engine_;

    std::uint64_t released_ = 0;  // pairs handed out

    std::string held_;
    std::vector<Held> heldPairs_;
    std::size_t heldNext_ = 0;

    // A place from which the search can start again as a code page.
    std::uint64_t restartAt_ = 0;
    ResultPlace restartPlace_;
    std::uint64_t releasedAtRestart_ = 0;
    // ... and one from which the character engine takes over from the byte
    // engine (the pairs found since, handed out or waiting, are kept).
    std::uint64_t unicodeAt_ = 0;
    ResultPlace unicodePlace_;
    std::uint64_t foundAtUnicode_ = 0;
    std::uint64_t skip_ = 0;  // pairs found already, to be found again
    int sinceCheckpoint_ = 0;

    std::uint64_t resumeAt_ = 0;  // where CheckingAhead comes back to
    std::string ahead_;
};

}  // namespace corvina
