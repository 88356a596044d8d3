// Taking back removals from the result list (see removal_history.h).

#include <algorithm>

#include "lists/result_list.h"

void ResultList::remember(const std::vector<int>& ascending) {
    Removal removal;
    removal.positions = removedPositions(ascending, count());
    removal.checked.reserve(removal.positions.size());
    removal.encodingOf.reserve(removal.positions.size());
    for (int p : removal.positions) {
        const auto row = static_cast<std::size_t>(p);
        removal.rows.append(store_.at(row));
        removal.checked.push_back(checked_[row]);
        removal.encodingOf.push_back(encodingOf_[row]);
    }
    if (!removal.positions.empty())
        removals_.push(std::move(removal));
}

void ResultList::removeAll() {
    if (store_.empty())
        return;
    beginResetModel();
    removals_.push(Removal{std::move(store_), std::move(checked_), std::move(encodingOf_), {}});
    store_ = corvina::ResultStore();
    checked_ = {};
    encodingOf_ = {};
    shown_ = 0;
    endResetModel();
}

bool ResultList::undoRemoval() {
    if (removals_.empty())
        return false;
    Removal removal = removals_.pop();
    beginResetModel();
    if (removal.positions.empty()) {
        // A cleared list goes back to the top, and whatever was added since
        // goes behind it: only those rows are copied.
        for (std::size_t i = 0; i < store_.size(); ++i)
            removal.rows.append(store_.at(i));
        removal.checked.insert(removal.checked.end(), checked_.begin(), checked_.end());
        removal.encodingOf.insert(removal.encodingOf.end(), encodingOf_.begin(), encodingOf_.end());
        store_ = std::move(removal.rows);
        checked_ = std::move(removal.checked);
        encodingOf_ = std::move(removal.encodingOf);
    } else {
        corvina::ResultStore merged;
        std::vector<unsigned char> checked;
        std::vector<EncodingId> encodingOf;
        const std::size_t all = store_.size() + removal.rows.size();
        checked.reserve(all);
        encodingOf.reserve(all);
        auto take = [&](const corvina::ResultStore& from, std::size_t i, unsigned char tick,
                        EncodingId encoding) {
            merged.append(from.at(i));
            checked.push_back(tick);
            encodingOf.push_back(encoding);
        };
        mergeBack(
            store_.size(), removal.positions,
            [&](std::size_t i) { take(store_, i, checked_[i], encodingOf_[i]); },
            [&](std::size_t k) {
                take(removal.rows, k, removal.checked[k], removal.encodingOf[k]);
            });
        store_ = std::move(merged);
        checked_ = std::move(checked);
        encodingOf_ = std::move(encodingOf);
    }
    shown_ = count();
    endResetModel();
    return true;
}

int ResultList::checkedCount() const {
    return static_cast<int>(std::count(checked_.begin(), checked_.end(), 1));
}
