#pragma once
// What was removed from a list, so that Ctrl+Z can put it back: the last
// ten removals, newest last. Each keeps only the rows it took and their
// places, so its memory is what was removed; a whole list cleared is moved
// in, not copied.
//
// An addition to the list ends the history before it: the rows added may
// be the very ones removed (a folder added again after Clear List), and
// taking back the removal would then list them twice. Later removals are
// taken back first, so the places a removal recorded are still where its
// rows belong: the rows that stayed fill the other places in their order.
// (Rows appended while a filter sets its rows aside come after them.)

#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

template <class Removal>
class RemovalHistory {
  public:
    static constexpr std::size_t kDepth = 10;

    void push(Removal removal) {
        removals_.push_back(std::move(removal));
        if (removals_.size() > kDepth)
            removals_.pop_front();
    }
    bool empty() const { return removals_.empty(); }
    Removal pop() {
        Removal last = std::move(removals_.back());
        removals_.pop_back();
        return last;
    }
    // Cheap when there is nothing to forget: every result appended asks.
    void clear() {
        if (!removals_.empty())
            removals_.clear();
    }

  private:
    std::deque<Removal> removals_;
};

// The rows of a list with its removed rows put back, in order: `kept(i)`
// for the i-th row that stayed, `removed(k)` for the k-th removed row,
// which goes to place positions[k] (ascending).
template <class Positions, class Kept, class Removed>
void mergeBack(std::size_t keptCount, const Positions& positions, Kept kept, Removed removed) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        while (i < keptCount && i + k < static_cast<std::size_t>(positions[k]))
            kept(i++);
        removed(k);
    }
    while (i < keptCount)
        kept(i++);
}

// Positions as a removal records them: ascending, each once, all below
// `count`.
template <class Positions>
void removedPositions(const std::vector<int>& ascending, int count, Positions& positions) {
    positions.clear();
    positions.reserve(ascending.size());
    for (int p : ascending) {
        if (p >= 0 && p < count && (positions.empty() || p > positions.back()))
            positions.push_back(p);
    }
}

// Takes the elements at `gone` (positions as removedPositions gives them)
// out of each of the lists, side by side, in one pass, keeping the order of
// the rest: a million single removals would each move the elements behind
// them.
template <class First, class... Rest>
void dropPositions(const std::vector<int>& gone, First& first, Rest&... rest) {
    if (gone.empty())
        return;
    auto out = static_cast<std::size_t>(gone.front());
    std::size_t next = 0;
    for (std::size_t i = out; i < first.size(); ++i) {
        if (next < gone.size() && static_cast<std::size_t>(gone[next]) == i) {
            ++next;
            continue;
        }
        first[out] = std::move(first[i]);
        ((rest[out] = std::move(rest[i])), ...);
        ++out;
    }
    const auto cut = static_cast<std::ptrdiff_t>(out);
    first.erase(first.begin() + cut, first.end());
    (rest.erase(rest.begin() + cut, rest.end()), ...);
}
