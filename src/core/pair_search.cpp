/*
 * Runs the cut-and-restart pair search without copying text: the working text is the kept ranges
 * of the original followed by its unsearched tail. next looks for an x, first across the join
 * between kept text and tail and then in the tail, and then for the next y after it. A found pair
 * is cut out by trimming or extending the kept ranges and moving the tail past the y. Scans stop
 * at a byte budget and resume from saved positions. PairMarkers builds both finders once for any
 * number of texts.
 */
#include "pair_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "unicode_case.h"

namespace corvina {

namespace {

// The bytes a match of x can hold in front of a cut (all but its last one).
void markReachable(const FoldedFinder& finder, std::string_view, const FoldTable& fold,
                   std::array<bool, 256>& in) {
    // Only the folded bytes of x before its last are used, and every byte b whose fold equals one
    // of them is marked.
    const std::string& lowered = finder.lowered();
    for (std::size_t i = 0; i + 1 < lowered.size(); ++i) {
        for (int b = 0; b < 256; ++b) {
            if (fold[b] == static_cast<std::uint8_t>(lowered[i]))
                in[b] = true;
        }
    }
}

// Every byte of every form of every character of x: a superset, which only
// ever keeps a little more.
void markReachable(const UnicodeFinder& finder, std::string_view x, const UnicodeCase&,
                   std::array<bool, 256>& in) {
    // A match of at most one byte holds nothing in front of its last byte, so nothing is marked.
    if (finder.maxSize() <= 1)
        return;
    std::size_t pos = 0;
    while (pos < x.size()) {
        std::optional<char32_t> c = nextUtf8(x, pos);
        // Invalid UTF-8 stops the marking at that point.
        if (!c)
            return;
        // Every code sharing c's case key, and c itself, is written out in UTF-8 and each of its
        // bytes is marked.
        std::vector<char32_t> codes = formsWithCaseKey(caseKey(*c));
        codes.push_back(*c);
        for (char32_t code : codes) {
            std::string form;
            appendUtf8(code, form);
            for (unsigned char b : form)
                in[b] = true;
        }
    }
}

}  // namespace

template <class Finder>
PairMarkers<Finder>::PairMarkers(std::string_view x, std::string_view y, const Folding& fold)
    : findX(x, fold), findY(y, fold) {
    markReachable(findX, x, fold, inX);
}

template <class Finder>
BasicPairSearch<Finder>::BasicPairSearch(std::string_view text, const PairMarkers<Finder>& markers)
    : text_(text), findX_(markers.findX), findY_(markers.findY) {}

template <class Finder>
std::string BasicPairSearch<Finder>::keptTail(std::size_t count) const {
    // Filled from the back: ranges are walked newest first, each copying its last bytes into the
    // end of out that is still empty. With ranges of 2 and 5 bytes and count 4, the 5-byte range
    // alone supplies all 4.
    std::string out(count, '\0');
    std::size_t filled = 0;
    for (auto it = kept_.rbegin(); it != kept_.rend() && filled < count; ++it) {
        std::size_t take = std::min(it->size, count - filled);
        text_.copy(out.data() + (count - filled - take), take, it->begin + it->size - take);
        filled += take;
    }
    return out;
}

template <class Finder>
void BasicPairSearch<Finder>::truncateKept(std::size_t size) {
    while (keptSize_ > size) {
        Range& last = kept_.back();
        // Drops bytes from the newest range first and removes any range that becomes empty.
        std::size_t drop = std::min(last.size, keptSize_ - size);
        last.size -= drop;
        keptSize_ -= drop;
        if (last.size == 0)
            kept_.pop_back();
    }
}

template <class Finder>
bool BasicPairSearch<Finder>::findXAcrossJoin() {
    joinChecked_ = true;
    if (findX_.maxSize() == 0)
        return false;
    // An x across the join needs at least one byte on each side, and at most maxSize - 1 kept
    // bytes, since the kept text never holds a whole x.
    const std::size_t reach = findX_.maxSize() - 1;
    const std::size_t before = std::min(reach, keptSize_);
    const std::size_t after = std::min(reach, text_.size() - tail_);
    if (before == 0 || after == 0)
        return false;
    std::string join = keptTail(before);
    join.append(text_.substr(tail_, after));
    std::size_t end = 0;
    std::size_t at = findX_.find(join, 0, before, end);
    if (at == Finder::npos)
        return false;
    haveX_ = true;
    // xBegin_ is in working-text terms. For example, keptSize_ 10, before 3 and at 1 give 8.
    xBegin_ = keptSize_ - before + at;
    // end counts from the start of join, so end - before is how far the x reaches into the tail,
    // which puts xEnd_ in text_.
    xEnd_ = tail_ + (end - before);
    yScan_ = xEnd_;
    return true;
}

template <class Finder>
typename BasicPairSearch<Finder>::Step BasicPairSearch<Finder>::findX(std::size_t budget) {
    if (!joinChecked_ && findXAcrossJoin())
        return Step::Pair;
    // The budget caps the bytes scanned in this call, and kNoBudget scans to the end.
    std::size_t to =
        budget == kNoBudget ? text_.size() : std::min(text_.size(), scanFrom_ + budget);
    std::size_t end = 0;
    std::size_t at = findX_.find(text_, scanFrom_, to, end);
    if (at == Finder::npos) {
        // No x before the end means no further pair. Otherwise the next call resumes at to.
        if (to >= text_.size())
            return Step::Finished;
        scanFrom_ = to;
        return Step::Busy;
    }
    haveX_ = true;
    // A tail position maps to after the kept bytes: at 50 with tail_ 40 and keptSize_ 8 gives 18.
    xBegin_ = keptSize_ + (at - tail_);
    xEnd_ = end;
    yScan_ = xEnd_;
    return Step::Pair;
}

template <class Finder>
typename BasicPairSearch<Finder>::Step BasicPairSearch<Finder>::findY(std::string_view& m,
                                                                      std::size_t budget) {
    std::size_t to = budget == kNoBudget ? text_.size() : std::min(text_.size(), yScan_ + budget);
    std::size_t end = 0;
    std::size_t at = findY_.find(text_, yScan_, to, end);
    if (at == Finder::npos) {
        if (to >= text_.size())
            return Step::Finished;
        yScan_ = to;
        return Step::Busy;
    }
    // m is a view into text_, from the end of the x to the start of the y.
    m = text_.substr(xEnd_, at - xEnd_);
    cutOut(end);
    return Step::Pair;
}

template <class Finder>
void BasicPairSearch<Finder>::cutOut(std::size_t yEnd) {
    // The working text keeps everything in front of the x and everything
    // after the y.
    if (xBegin_ <= keptSize_) {
        truncateKept(xBegin_);
    } else {
        std::size_t size = xBegin_ - keptSize_;
        kept_.push_back({tail_, size});
        keptSize_ += size;
    }
    // The tail restarts after the y, and the new join has to be checked once before the tail is
    // scanned.
    tail_ = yEnd;
    scanFrom_ = tail_;
    joinChecked_ = false;
    haveX_ = false;
}

template <class Finder>
typename BasicPairSearch<Finder>::Step BasicPairSearch<Finder>::next(std::string_view& m,
                                                                     std::size_t budget) {
    // An empty marker never matches, so no pair can be found.
    if (findX_.maxSize() == 0 || findY_.maxSize() == 0)
        return Step::Finished;
    if (!haveX_) {
        Step found = findX(budget);
        if (found != Step::Pair)
            return found;
    }
    return findY(m, budget);
}

// Explicit instantiations for both finders, since the member definitions live here rather than in
// the header.
template struct PairMarkers<FoldedFinder>;
template struct PairMarkers<UnicodeFinder>;
template class BasicPairSearch<FoldedFinder>;
template class BasicPairSearch<UnicodeFinder>;

}  // namespace corvina
