#pragma once
// The pair search: every text M lying between an x and the next y, found
// case-insensitively. Each matched stretch (x, M, y) is cut out and the
// search starts again from the beginning of the shortened text, so an x can
// also form across the place where a stretch was cut out.
//
// One algorithm for every text: it reads through a TextWindow (a file read
// front to back, or bytes in memory handed out the same way), in linear
// time. What it holds at any time:
//   - the window: the bytes read and not yet passed;
//   - once an x is found, the text from its end on, until the y turns up
//     (or, past `holdUpTo`, only where that text begins in its source);
//   - of the text in front of the last cut, only what an x formed across a
//     later cut can still reach. Such an x begins with a proper prefix of x
//     in front of the cut, so every byte it takes there is a byte some match
//     of x can hold. Everything up to the last byte that no match can hold
//     is out of reach for good (cuts only ever eat the kept text from its
//     end) and is let go. Usually that is all of it: a line break, a blank
//     or a '>' in front of the x ends it.
// So memory depends neither on the size of the file nor on the number of
// pairs in it.
//
// Positions count bytes of the search form from the beginning of the text
// (`start` when the text is taken up in the middle).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_place.h"
#include "search/folded_finder.h"
#include "search/text_window.h"
#include "search/unicode_finder.h"
#include "text/code_page.h"

namespace corvina {

// `Finder` is FoldedFinder for single-byte code pages (every match of a
// marker has its length) and UnicodeFinder for UTF-8 text (a match's length
// depends on the letters it meets).
enum class SearchStep {
    Pair,      // a pair was found; `m` holds the text between x and y
    Busy,      // the scan budget ran out; call again to go on
    Finished,  // no further pair
};

// The budget of a search that is never to return Busy.
inline constexpr std::size_t kNoBudget = static_cast<std::size_t>(-1);

// x and y made ready for the pair search (in the search form: code page
// bytes, or UTF-8 for a UnicodeFinder), once for every text searched for
// them.
template <class Finder>
struct PairMarkers {
    using Folding = typename Finder::Folding;
    PairMarkers(std::string_view x, std::string_view y, const Folding& fold);

    Finder findX, findY;
    // The bytes that some match of x can hold in front of its last byte.
    std::array<bool, 256> inX{};
};

// One pair as the search hands it out.
struct StreamPair {
    std::string_view m;          // valid until the next call; empty for a long M
    std::optional<LongM> longM;  // instead of m, for an M that was let go
    std::uint64_t mAt = 0;       // position of M's first byte
    std::uint64_t xAt = 0;       // position of the x's first byte
    ResultPlace mPlace;          // where they lie in the file, when places are counted
    ResultPlace xPlace;
};

template <class Finder>
class PairSearch {
  public:
    using Folding = typename Finder::Folding;
    static constexpr std::size_t kHoldAll = static_cast<std::size_t>(-1);

    // The window shows the text from where the search begins (its begin()),
    // whole characters for a UnicodeFinder (TextWindow::Units::Utf8);
    // `window` and `markers` must outlive the search. With `places`, the
    // place of every pair is counted on from it (its position() is the
    // window's begin()). An M that grows longer than `holdUpTo` bytes while
    // its y is looked for is let go where the window can tell where it
    // began in its source (a LongM).
    PairSearch(TextWindow& window, const PairMarkers<Finder>& markers,
               const PlaceCounter* places = nullptr, std::size_t holdUpTo = kHoldAll);

    // The next pair. At most about `budget` bytes are read or scanned
    // before Busy is returned.
    SearchStep next(StreamPair& out, std::size_t budget = kNoBudget);

    // A place from which a new search over the rest of the text finds what
    // this one goes on to find: nothing is kept in front of it and no x is
    // open. kNone otherwise.
    static constexpr std::uint64_t kNone = static_cast<std::uint64_t>(-1);
    std::uint64_t freshStart() const;
    // The place of freshStart(), when places are counted.
    ResultPlace freshPlace();

  private:
    struct Piece {
        std::size_t at;          // index in kept_
        std::uint64_t position;  // position of kept_[at]
        ResultPlace place;
    };

    std::uint64_t end() const { return window_.end(); }
    std::string_view held(std::uint64_t from, std::uint64_t to) const {
        return window_.text(from, to);
    }
    bool more(std::uint64_t keepFrom, std::size_t& spent);
    // The first byte of the character `position` falls in (a UnicodeFinder's
    // text); `position` itself for bytes.
    std::uint64_t unitStart(std::uint64_t position) const;
    ResultPlace placeAt(std::uint64_t position);
    void keep(std::uint64_t from, std::uint64_t to);
    bool findXAcrossJoin(std::size_t& spent);
    void takeXFromKept(std::size_t at, std::uint64_t xEnd);
    void letGoOfM();

    TextWindow& window_;
    const PairMarkers<Finder>* markers_;
    const Finder& findX_;
    const Finder& findY_;
    std::size_t reachX_ = 0, reachY_ = 0;
    std::size_t holdUpTo_;

    // The working text is kept_ (what is still reachable of the text in
    // front of the last cut) followed by the text from tail_ on.
    std::string kept_;
    std::vector<Piece> pieces_;  // where kept_'s pieces came from, with places
    std::uint64_t tail_ = 0;
    std::uint64_t scanFrom_ = 0;  // no x begins in [tail_, scanFrom_)
    bool joinChecked_ = false;

    bool haveX_ = false;
    std::uint64_t xAt_ = 0, xEnd_ = 0, yScan_ = 0;
    ResultPlace xPlace_;
    // The open M, once let go: where it begins in the source, and its place.
    bool mLetGo_ = false;
    std::uint64_t mSourceAt_ = 0;
    ResultPlace mPlace_;

    bool counting_ = false;
    PlaceCounter counter_;
    std::string join_;
};

using BytePairSearch = PairSearch<FoldedFinder>;
using UnicodePairSearch = PairSearch<UnicodeFinder>;

}  // namespace corvina
