#pragma once
// The pair search over one file's text: every text M lying between an x and
// the next y, found case-insensitively. Each matched stretch (x, M, y) is cut
// out and the search starts again from the beginning of the shortened text,
// so an x can also form across the place where a stretch was cut out.
//
// The search runs in linear time: the text kept in front of a cut never holds
// a whole x, so the next x can only begin in its last len(x) - 1 bytes or
// after the cut (len(x) - 1 counted for the longest match x can have). The
// kept text is held as ranges of the original, never copied.

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "code_page.h"
#include "folded_finder.h"
#include "unicode_finder.h"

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

template <class Finder>
class BasicPairSearch {
  public:
    using Folding = typename Finder::Folding;
    using Step = SearchStep;

    // `text` and `markers` must outlive the search.
    BasicPairSearch(std::string_view text, const PairMarkers<Finder>& markers);

    // Finds the next pair. `m` stays valid until the next call. At most
    // about `budget` bytes are scanned before Busy is returned.
    Step next(std::string_view& m, std::size_t budget = kNoBudget);

  private:
    struct Range {
        std::size_t begin;
        std::size_t size;
    };

    bool findXAcrossJoin();
    Step findX(std::size_t budget);
    Step findY(std::string_view& m, std::size_t budget);
    void cutOut(std::size_t yEnd);
    void truncateKept(std::size_t size);
    std::string keptTail(std::size_t count) const;

    std::string_view text_;
    const Finder& findX_;
    const Finder& findY_;

    // The working text is kept_ (ranges of text_) followed by text_[tail_..].
    std::deque<Range> kept_;
    std::size_t keptSize_ = 0;
    std::size_t tail_ = 0;
    std::size_t scanFrom_ = 0;  // no x begins in text_[tail_, scanFrom_)
    bool joinChecked_ = false;

    // Once an x is found: where it begins in the working text, where it ends
    // in text_, and how far the search for y has come.
    bool haveX_ = false;
    std::size_t xBegin_ = 0;
    std::size_t xEnd_ = 0;
    std::size_t yScan_ = 0;
};

using PairSearch = BasicPairSearch<FoldedFinder>;
using UnicodePairSearch = BasicPairSearch<UnicodeFinder>;

}  // namespace corvina
