#include "search/pair_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "text/unicode_case.h"

namespace corvina {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The bytes a match of x can hold in front of a cut (all but its last one).
void markReachable(const FoldedFinder& finder, std::string_view, const FoldTable& fold,
                   std::array<bool, 256>& in) {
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
    if (finder.maxSize() <= 1)
        return;
    std::size_t pos = 0;
    while (pos < x.size()) {
        std::optional<char32_t> c = nextUtf8(x, pos);
        if (!c)
            return;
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
PairSearch<Finder>::PairSearch(TextWindow& window, const PairMarkers<Finder>& markers,
                               const PlaceCounter* places, std::size_t holdUpTo)
    : window_(window),
      markers_(&markers),
      findX_(markers.findX),
      findY_(markers.findY),
      holdUpTo_(holdUpTo),
      tail_(window.begin()),
      scanFrom_(window.begin()) {
    reachX_ = findX_.maxSize() == 0 ? 0 : findX_.maxSize() - 1;
    reachY_ = findY_.maxSize() == 0 ? 0 : findY_.maxSize() - 1;
    if (places != nullptr) {
        counting_ = true;
        counter_ = *places;
    }
}

template <class Finder>
std::uint64_t PairSearch<Finder>::unitStart(std::uint64_t position) const {
    if constexpr (std::is_same_v<Finder, UnicodeFinder>) {
        // The window shows whole units only, so its end is a unit's start.
        auto continuation = [&](std::uint64_t at) {
            return (static_cast<unsigned char>(held(at, at + 1)[0]) & 0xC0) == 0x80;
        };
        while (position < end() && position > window_.begin() && continuation(position))
            --position;
        return position;
    } else {
        return position;
    }
}

template <class Finder>
std::uint64_t PairSearch<Finder>::freshStart() const {
    return !haveX_ && kept_.empty() ? tail_ : kNone;
}

template <class Finder>
ResultPlace PairSearch<Finder>::freshPlace() {
    return counting_ ? placeAt(tail_) : ResultPlace{};
}

template <class Finder>
ResultPlace PairSearch<Finder>::placeAt(std::uint64_t position) {
    if (counter_.position() < position)
        counter_.advance(held(counter_.position(), position));
    return counter_.place();
}

template <class Finder>
bool PairSearch<Finder>::more(std::uint64_t keepFrom, std::size_t& spent) {
    if (counting_)
        placeAt(keepFrom);  // the bytes let go are counted first
    return window_.more(keepFrom, spent);
}

template <class Finder>
void PairSearch<Finder>::keep(std::uint64_t from, std::uint64_t to) {
    if (from >= to)
        return;
    const std::string_view piece = held(from, to);
    std::size_t i = piece.size();
    while (i > 0 && markers_->inX[static_cast<unsigned char>(piece[i - 1])])
        --i;
    // Whole characters only, so that places are counted unit by unit.
    if (i < piece.size())
        i = static_cast<std::size_t>(std::max(unitStart(from + i), from) - from);
    if (i > 0) {
        // A byte no match of x can hold: nothing in front of it is reachable.
        kept_.clear();
        pieces_.clear();
    }
    if (i == piece.size())
        return;
    Piece p{kept_.size(), from + i, ResultPlace{}};
    if (counting_)
        p.place = placeAt(from + i);
    pieces_.push_back(p);
    kept_.append(piece.substr(i));
}

template <class Finder>
void PairSearch<Finder>::takeXFromKept(std::size_t at, std::uint64_t xEnd) {
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                  [](std::size_t a, const Piece& p) { return a < p.at; });
    --piece;  // the piece holding kept_[at]
    xAt_ = piece->position + (at - piece->at);
    if (counting_)
        xPlace_ =
            counter_.after(piece->place, std::string_view(kept_).substr(piece->at, at - piece->at));
    // The kept text ends where the x begins; the cut takes the rest.
    kept_.resize(at);
    while (!pieces_.empty() && pieces_.back().at >= at)
        pieces_.pop_back();
    haveX_ = true;
    xEnd_ = xEnd;
    yScan_ = xEnd_;
}

template <class Finder>
bool PairSearch<Finder>::findXAcrossJoin(std::size_t& spent) {
    joinChecked_ = true;
    if (reachX_ == 0 || kept_.empty())
        return false;
    while (end() - tail_ < reachX_ && more(tail_, spent)) {
    }
    const std::size_t before = std::min(reachX_, kept_.size());
    const auto after = static_cast<std::size_t>(std::min<std::uint64_t>(reachX_, end() - tail_));
    if (after == 0)
        return false;
    join_.assign(kept_, kept_.size() - before, before);
    join_.append(held(tail_, tail_ + after));
    std::size_t e = 0;
    const std::size_t at = findX_.find(join_, 0, before, e);
    if (at == npos)
        return false;
    takeXFromKept(kept_.size() - before + at, tail_ + (e - before));
    return true;
}

// The open M is no longer kept: only where it begins in the source, and
// its place, which must be counted before its bytes go.
template <class Finder>
void PairSearch<Finder>::letGoOfM() {
    const std::optional<std::uint64_t> at = window_.sourceOffsetOf(xEnd_);
    if (!at)
        return;  // tried again after the next fill
    mLetGo_ = true;
    mSourceAt_ = *at;
    if (counting_)
        mPlace_ = placeAt(xEnd_);
}

template <class Finder>
SearchStep PairSearch<Finder>::next(StreamPair& out, std::size_t budget) {
    if (findX_.maxSize() == 0 || findY_.maxSize() == 0)
        return SearchStep::Finished;
    std::size_t spent = 0;
    if (!haveX_ && !joinChecked_)
        findXAcrossJoin(spent);
    while (!haveX_) {
        std::size_t e = 0;
        const std::string_view shown = window_.text();
        const std::uint64_t base = window_.begin();
        // No x lies wholly in a quiet piece: one there begins in front of it.
        const std::uint64_t to = std::max(window_.quietFrom(), scanFrom_);
        const std::size_t at = findX_.find(shown, scanFrom_ - base, to - base, e);
        if (at != npos) {
            const std::uint64_t p = base + at;
            keep(tail_, p);
            tail_ = p;
            xAt_ = p;
            if (counting_)
                xPlace_ = placeAt(p);
            xEnd_ = base + e;
            yScan_ = xEnd_;
            haveX_ = true;
            break;
        }
        // An x may still begin in the last reachX_ bytes and end in bytes to come.
        // Kept on a character's first byte, where the text is passed on.
        scanFrom_ = std::max(scanFrom_, unitStart(end() > reachX_ ? end() - reachX_ : 0));
        keep(tail_, scanFrom_);
        tail_ = scanFrom_;
        if (spent >= budget)
            return SearchStep::Busy;
        if (!more(tail_, spent))
            return SearchStep::Finished;
    }
    for (;;) {
        std::size_t e = 0;
        const std::string_view shown = window_.text();
        const std::uint64_t base = window_.begin();
        const std::size_t at = findY_.find(shown, yScan_ - base, shown.size(), e);
        if (at != npos) {
            out.mAt = xEnd_;
            out.xAt = xAt_;
            if (mLetGo_ && base + at > xEnd_) {
                out.m = std::string_view();
                out.longM = LongM{mSourceAt_, base + at - xEnd_};
            } else {
                out.m = held(xEnd_, base + at);
                out.longM.reset();
            }
            if (counting_) {
                out.mPlace = mLetGo_ ? mPlace_ : placeAt(xEnd_);
                out.xPlace = xPlace_;
            }
            tail_ = base + e;
            scanFrom_ = tail_;
            joinChecked_ = false;
            haveX_ = false;
            mLetGo_ = false;
            return SearchStep::Pair;
        }
        yScan_ = std::max(yScan_, end() > reachY_ ? end() - reachY_ : 0);
        if (spent >= budget)
            return SearchStep::Busy;
        if (!mLetGo_ && end() - xEnd_ > holdUpTo_)
            letGoOfM();
        // A y may still begin from yScan_ on, kept from a character's first
        // byte, where the text is passed on.
        if (!more(mLetGo_ ? unitStart(yScan_) : xEnd_, spent))
            return SearchStep::Finished;
    }
}

template struct PairMarkers<FoldedFinder>;
template struct PairMarkers<UnicodeFinder>;
template class PairSearch<FoldedFinder>;
template class PairSearch<UnicodeFinder>;

}  // namespace corvina
