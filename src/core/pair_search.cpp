#include "pair_search.h"

#include <algorithm>

namespace corvina {

template <class Finder>
BasicPairSearch<Finder>::BasicPairSearch(std::string_view text, const Folding& fold)
    : text_(text), fold_(&fold) {}

template <class Finder>
void BasicPairSearch<Finder>::useMarkers(std::string_view x, std::string_view y) {
    if (x != x_) {
        x_ = x;
        findX_ = Finder(x_, *fold_);
        // The kept text was free of the old x only: search it all again.
        if (keptSize_ > 0)
            rebuildText();
        haveX_ = false;
        scanFrom_ = tail_;
        joinChecked_ = false;
        if (x_ == hintX_ && tail_ == 0 && keptSize_ == 0)
            scanFrom_ = hintAt_;
        hintX_.clear();  // good for the first x only
    }
    if (y != y_) {
        y_ = y;
        findY_ = Finder(y_, *fold_);
        yScan_ = xEnd_;
    }
}

template <class Finder>
void BasicPairSearch<Finder>::firstStartAt(std::string_view x, std::size_t at) {
    hintX_ = x;
    hintAt_ = std::min(at, text_.size());
}

template <class Finder>
void BasicPairSearch<Finder>::rebuildText() {
    std::string shortened;
    shortened.reserve(keptSize_ + text_.size() - tail_);
    for (const Range& r : kept_)
        shortened.append(text_.substr(r.begin, r.size));
    shortened.append(text_.substr(tail_));
    rebuilt_.swap(shortened);
    text_ = rebuilt_;
    kept_.clear();
    keptSize_ = 0;
    tail_ = 0;
}

template <class Finder>
std::string BasicPairSearch<Finder>::keptTail(std::size_t count) const {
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
    xBegin_ = keptSize_ - before + at;
    xEnd_ = tail_ + (end - before);
    yScan_ = xEnd_;
    return true;
}

template <class Finder>
typename BasicPairSearch<Finder>::Step BasicPairSearch<Finder>::findX(std::size_t budget) {
    if (!joinChecked_ && findXAcrossJoin())
        return Step::Pair;
    std::size_t to =
        budget == kNoBudget ? text_.size() : std::min(text_.size(), scanFrom_ + budget);
    std::size_t end = 0;
    std::size_t at = findX_.find(text_, scanFrom_, to, end);
    if (at == Finder::npos) {
        if (to >= text_.size())
            return Step::Finished;
        scanFrom_ = to;
        return Step::Busy;
    }
    haveX_ = true;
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
    tail_ = yEnd;
    scanFrom_ = tail_;
    joinChecked_ = false;
    haveX_ = false;
}

template <class Finder>
typename BasicPairSearch<Finder>::Step BasicPairSearch<Finder>::next(std::string_view x,
                                                                     std::string_view y,
                                                                     std::string_view& m,
                                                                     std::size_t budget) {
    if (x.empty() || y.empty())
        return Step::Finished;
    useMarkers(x, y);
    if (!haveX_) {
        Step found = findX(budget);
        if (found != Step::Pair)
            return found;
    }
    return findY(m, budget);
}

template class BasicPairSearch<FoldedFinder>;
template class BasicPairSearch<UnicodeFinder>;

}  // namespace corvina
