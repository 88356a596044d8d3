#include "pair_search.h"

#include <algorithm>

namespace corvina {

PairSearch::PairSearch(std::string_view text, const FoldTable& fold) : text_(text), fold_(&fold) {}

void PairSearch::useMarkers(std::string_view x, std::string_view y) {
    if (x != x_) {
        x_ = x;
        findX_ = FoldedFinder(x_, *fold_);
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
        findY_ = FoldedFinder(y_, *fold_);
        yScan_ = xEnd_;
    }
}

void PairSearch::firstStartAt(std::string_view x, std::size_t at) {
    hintX_ = x;
    hintAt_ = std::min(at, text_.size());
}

void PairSearch::rebuildText() {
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

std::string PairSearch::keptTail(std::size_t count) const {
    std::string out(count, '\0');
    std::size_t filled = 0;
    for (auto it = kept_.rbegin(); it != kept_.rend() && filled < count; ++it) {
        std::size_t take = std::min(it->size, count - filled);
        text_.copy(out.data() + (count - filled - take), take, it->begin + it->size - take);
        filled += take;
    }
    return out;
}

void PairSearch::truncateKept(std::size_t size) {
    while (keptSize_ > size) {
        Range& last = kept_.back();
        std::size_t drop = std::min(last.size, keptSize_ - size);
        last.size -= drop;
        keptSize_ -= drop;
        if (last.size == 0)
            kept_.pop_back();
    }
}

bool PairSearch::findXAcrossJoin() {
    joinChecked_ = true;
    const std::size_t reach = findX_.size() - 1;
    const std::size_t before = std::min(reach, keptSize_);
    const std::size_t after = std::min(reach, text_.size() - tail_);
    if (before == 0 || after == 0)
        return false;
    std::string join = keptTail(before);
    join.append(text_.substr(tail_, after));
    std::size_t at = findX_.find(join, 0, before);
    if (at == FoldedFinder::npos)
        return false;
    haveX_ = true;
    xBegin_ = keptSize_ - before + at;
    xEnd_ = tail_ + (findX_.size() - (before - at));
    yScan_ = xEnd_;
    return true;
}

PairSearch::Step PairSearch::findX(std::size_t budget) {
    if (!joinChecked_ && findXAcrossJoin())
        return Step::Pair;
    std::size_t to =
        budget == kNoBudget ? text_.size() : std::min(text_.size(), scanFrom_ + budget);
    std::size_t at = findX_.find(text_, scanFrom_, to);
    if (at == FoldedFinder::npos) {
        if (to >= text_.size())
            return Step::Finished;
        scanFrom_ = to;
        return Step::Busy;
    }
    haveX_ = true;
    xBegin_ = keptSize_ + (at - tail_);
    xEnd_ = at + findX_.size();
    yScan_ = xEnd_;
    return Step::Pair;
}

PairSearch::Step PairSearch::findY(std::string_view& m, std::size_t budget) {
    std::size_t to = budget == kNoBudget ? text_.size() : std::min(text_.size(), yScan_ + budget);
    std::size_t at = findY_.find(text_, yScan_, to);
    if (at == FoldedFinder::npos) {
        if (to >= text_.size())
            return Step::Finished;
        yScan_ = to;
        return Step::Busy;
    }
    m = text_.substr(xEnd_, at - xEnd_);
    cutOut(at);
    return Step::Pair;
}

void PairSearch::cutOut(std::size_t yBegin) {
    // The working text keeps everything in front of the x and everything
    // after the y.
    if (xBegin_ <= keptSize_) {
        truncateKept(xBegin_);
    } else {
        std::size_t size = xBegin_ - keptSize_;
        kept_.push_back({tail_, size});
        keptSize_ += size;
    }
    tail_ = yBegin + findY_.size();
    scanFrom_ = tail_;
    joinChecked_ = false;
    haveX_ = false;
}

PairSearch::Step PairSearch::next(std::string_view x, std::string_view y, std::string_view& m,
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

}  // namespace corvina
