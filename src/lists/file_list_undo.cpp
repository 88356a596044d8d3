// Taking back removals from the file list (see removal_history.h).

#include "lists/file_list_model.h"

// Must run before the rows go, while they can still be copied. The positions are those
// removedPositions picks from `ascending` against the current count. A removal that copies no row
// is not pushed.
void FileListModel::remember(const std::vector<int>& ascending) {
    Removal removal;
    removedPositions(ascending, count(), removal.positions);
    removal.rows.reserve(static_cast<qsizetype>(removal.positions.size()));
    for (int p : removal.positions)
        removal.rows << items_.at(p);
    if (!removal.rows.isEmpty())
        removals_.push(std::move(removal));
}

void FileListModel::removeAll() {
    if (items_.isEmpty())
        return;
    beginResetModel();
    // The whole list goes onto the history with no positions, which undoRemoval takes as the mark
    // of a cleared list. items_ is set empty again because it was moved from.
    removals_.push(Removal{std::move(items_), {}});
    items_ = QStringList();
    endResetModel();
}

bool FileListModel::undoRemoval() {
    if (removals_.empty())
        return false;
    Removal removal = removals_.pop();
    beginResetModel();
    if (removal.positions.empty()) {
        // A cleared list comes back whole: nothing was added since.
        items_ = std::move(removal.rows);
    } else {
        QStringList merged;
        merged.reserve(items_.size() + removal.rows.size());
        // The first function copies current row i and the second copies remembered row k. merged
        // keeps them in the order mergeBack calls them, and then replaces items_.
        mergeBack(
            static_cast<std::size_t>(items_.size()), removal.positions,
            [&](std::size_t i) { merged << items_.at(static_cast<qsizetype>(i)); },
            [&](std::size_t k) { merged << removal.rows.at(static_cast<qsizetype>(k)); });
        items_ = std::move(merged);
    }
    endResetModel();
    return true;
}
