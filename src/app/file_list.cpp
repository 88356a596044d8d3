/*
 * Keeps the ordered paths and brackets every edit between changing() and changed(), each given a
 * ListChange with its kind and rows. removeItems (and removeAt through it) records what it takes
 * in removals_ before dropping it, removeAll moves the whole list there, and undoRemoval() pops
 * the latest record and puts its rows back. Any append, and clear(), empties that history.
 */
#include "app/file_list.h"

#include <algorithm>
#include <stdexcept>

#include "app/count_text.h"
#include "text/unicode_text.h"

namespace corvina::app {

using Kind = ListChange::Kind;

const std::string& FileList::text(int row) const {
    // Unlike removeAt() and setText(), which ignore an unlisted row, reading one throws.
    if (row < 0 || row >= count())
        throw std::out_of_range("Index out of bounds");
    return items_[static_cast<std::size_t>(row)];
}

void FileList::append(const std::string& path) {
    appendAll({path});
}

void FileList::appendAll(const std::vector<std::string>& paths) {
    if (paths.empty())
        return;
    // A stored removal assumes nothing was added after it, above all a removeAll, which is
    // restored by replacing the list outright.
    removals_.clear();
    // Appending 3 paths to a list of 5 reports the new rows as starting at 5, 3 of them.
    const ListChange change{Kind::Appended, count(), static_cast<int>(paths.size())};
    changing(change);
    items_.insert(items_.end(), paths.begin(), paths.end());
    changed(change);
}

void FileList::clear() {
    const ListChange change{Kind::Reset};
    changing(change);
    items_.clear();
    removals_.clear();
    changed(change);
}

void FileList::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    removeItems({row});
}

void FileList::setText(int row, const std::string& path) {
    if (row < 0 || row >= count())
        return;
    const ListChange change{Kind::Changed, row, 1};
    changing(change);
    items_[static_cast<std::size_t>(row)] = path;
    changed(change);
}

void FileList::removeItems(const std::vector<int>& ascending) {
    if (ascending.empty())
        return;
    // Runs before dropPositions, since it copies the texts at those positions out of items_.
    remember(ascending);
    std::vector<int> rows;
    removedPositions(ascending, count(), rows);
    if (rows.empty())
        return;
    ListChange change{Kind::Removed};
    // Points at a local, so the pointer holds only until changed() returns.
    change.rows = &rows;
    changing(change);
    dropPositions(rows, items_);
    changed(change);
}

bool FileList::contains(const std::string& path) const {
    return std::find(items_.begin(), items_.end(), path) != items_.end();
}

std::string shownPath(const std::string& path) {
    if (corvina::isValidUtf8(path))
        return path;
    std::string shown;
    corvina::appendDisplayUtf8(corvina::toInternal(path, corvina::UnicodeForm::Utf8), shown);
    return shown;
}

std::string FileList::shownText(int row) const {
    return shownPath(text(row));
}

std::string FileList::headerTip() const {
    return countOf(count(), "file", "files");
}

// Taking back removals (see removal_history.h).

void FileList::remember(const std::vector<int>& ascending) {
    Removal removal;
    removedPositions(ascending, count(), removal.positions);
    removal.rows.reserve(removal.positions.size());
    for (int p : removal.positions)
        removal.rows.push_back(items_[static_cast<std::size_t>(p)]);
    if (!removal.rows.empty())
        removals_.push(std::move(removal));
}

void FileList::removeAll() {
    if (items_.empty())
        return;
    const ListChange change{Kind::Reset};
    changing(change);
    // No positions marks the record as the whole list; items_ is reassigned after the move so it
    // is certainly empty.
    removals_.push(Removal{std::move(items_), {}});
    items_ = std::vector<std::string>();
    changed(change);
}

bool FileList::undoRemoval() {
    if (removals_.empty())
        return false;
    Removal removal = removals_.pop();
    // One Reset notice, since restored rows may land anywhere among the others.
    const ListChange change{Kind::Reset};
    changing(change);
    if (removal.positions.empty()) {
        // A cleared list comes back whole: nothing was added since.
        items_ = std::move(removal.rows);
    } else {
        std::vector<std::string> merged;
        merged.reserve(items_.size() + removal.rows.size());
        mergeBack(
            items_.size(), removal.positions,
            [&](std::size_t i) { merged.push_back(std::move(items_[i])); },
            [&](std::size_t k) { merged.push_back(std::move(removal.rows[k])); });
        items_ = std::move(merged);
    }
    changed(change);
    return true;
}

}  // namespace corvina::app
