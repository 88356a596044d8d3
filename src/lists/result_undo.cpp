// Taking back removals from the result list (see removal_history.h).

#include <algorithm>

#include "lists/result_list.h"
#include "app/event_loop.h"

// Removed rows are packed end to end in `bytes`, and ends[k] is where row k ends. For "ab" and
// "cde", bytes holds "abcde", ends is {2, 5}, and row 1 runs from 2 to 5.
std::string_view ResultList::Removal::row(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(bytes.data() + begin, ends[k] - begin);
}

void ResultList::remember(const std::vector<int>& ascending) {
    Removal removal;
    removedPositions(ascending, count(), removal.positions);
    const std::size_t n = removal.positions.size();
    // With no position to remove, nothing is pushed, so undo never takes back an empty removal.
    if (n == 0)
        return;
    // Sized once: the copy goes straight into memory of the right size.
    std::size_t size = 0;
    for (int p : removal.positions)
        size += store_.at(static_cast<std::size_t>(p)).size();
    removal.bytes.reserve(size);
    removal.ends.reserve(n);
    removal.checked.reserve(n);
    removal.encodingOf.reserve(n);
    removal.fileOf.reserve(n);
    for (int p : removal.positions) {
        // A million rows take a while to set aside: the window breathes
        // meanwhile, as it did while the filter looked for them.
        corvina::app::yieldToEventLoop();
        const auto row = static_cast<std::size_t>(p);
        const std::string_view text = store_.at(row);
        removal.bytes.insert(removal.bytes.end(), text.begin(), text.end());
        removal.ends.push_back(removal.bytes.size());
        // The tick, encoding and file index go with the text, so undo restores each row exactly.
        removal.checked.push_back(checked_[row]);
        removal.encodingOf.push_back(encodingOf_[row]);
        removal.fileOf.push_back(fileOf_[row]);
    }
    removals_.push(std::move(removal));
}

void ResultList::removeAll() {
    if (store_.empty())
        return;
    beginResetModel();
    Removal removal;
    // `whole` marks a cleared list. The store and vectors are moved aside intact instead of copied
    // row by row.
    removal.whole = true;
    removal.wholeStore = std::move(store_);
    removal.wholeChecked = std::move(checked_);
    removal.wholeEncodingOf = std::move(encodingOf_);
    removal.wholeFileOf = std::move(fileOf_);
    removals_.push(std::move(removal));
    // The moved-from members are set fresh, which leaves an empty list that can be used again.
    store_ = corvina::ResultStore();
    checked_ = {};
    encodingOf_ = {};
    // paths_ stays: the rows set aside name their files by index into it.
    fileOf_ = {};
    shown_ = 0;
    endResetModel();
}

bool ResultList::undoRemoval() {
    if (removals_.empty())
        return false;
    Removal removal = removals_.pop();
    beginResetModel();
    if (removal.whole) {
        // A cleared list comes back whole: nothing was added since.
        store_ = std::move(removal.wholeStore);
        checked_ = std::move(removal.wholeChecked);
        encodingOf_ = std::move(removal.wholeEncodingOf);
        fileOf_ = std::move(removal.wholeFileOf);
    } else {
        corvina::ResultStore merged;
        std::vector<unsigned char> checked;
        std::vector<EncodingId> encodingOf;
        std::vector<std::uint32_t> fileOf;
        // Room is reserved for the current rows plus the restored ones.
        const std::size_t all = store_.size() + removal.positions.size();
        checked.reserve(all);
        encodingOf.reserve(all);
        fileOf.reserve(all);
        // The first function appends current row i and the second appends removed row k, each to
        // all four new containers at once, so they stay row for row.
        mergeBack(
            store_.size(), removal.positions,
            [&](std::size_t i) {
                merged.append(store_.at(i));
                checked.push_back(checked_[i]);
                encodingOf.push_back(encodingOf_[i]);
                fileOf.push_back(fileOf_[i]);
            },
            [&](std::size_t k) {
                merged.append(removal.row(k));
                checked.push_back(removal.checked[k]);
                encodingOf.push_back(removal.encodingOf[k]);
                fileOf.push_back(removal.fileOf[k]);
            });
        store_ = std::move(merged);
        checked_ = std::move(checked);
        encodingOf_ = std::move(encodingOf);
        fileOf_ = std::move(fileOf);
    }
    // After a reset the view rereads everything, so every row counts as shown, including any that
    // had not been announced before.
    shown_ = count();
    endResetModel();
    return true;
}

int ResultList::checkedCount() const {
    // Counts entries equal to 1, the value offerWritten and setData store for a ticked row.
    return static_cast<int>(std::count(checked_.begin(), checked_.end(), 1));
}
