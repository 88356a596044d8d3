/*
 * Holds the result rows: their bytes in store_ and, row for row, a tick in checked_, an encoding
 * in encodingOf_ and a file index in fileOf_. The file index points into paths_. offerWritten adds
 * rows without telling the view; showNewRows later announces everything past shown_ in one insert.
 * Removals copy their rows aside through remember first, and any accepted offer clears that
 * history. rowCount and data serve the view only the shown rows.
 */
#include "lists/result_list.h"

#include <algorithm>

QString ResultList::text(int row) const {
    std::string scratch;
    // shown may return a view into scratch, so scratch must live until fromUtf8 has copied the
    // text.
    const std::string_view t = shown(row, scratch);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

std::string_view ResultList::shown(int row, std::string& scratch) const {
    const std::string_view t = kept(row);
    // For a row whose encoding cannot hold non-characters, the kept text is returned as it is,
    // with no copy. Only the other rows go through shownText, which may fill scratch.
    if (!encodings_.mayHoldNonCharacters(encodingOf_.at(static_cast<std::size_t>(row))))
        return t;
    return corvina::shownText(t, scratch);
}

void ResultList::appendSavedBytes(int row, std::string& out, corvina::SaveEncoding as) const {
    encodings_.appendSaved(encodingOf_.at(static_cast<std::size_t>(row)), kept(row), out, as);
}

corvina::SaveEncoding ResultList::saveEncoding(int rows) const {
    // Each row is compared with row 0, and the first pair not saved alike switches the whole save
    // to UTF-8. With `rows` of 0 or 1 the loop never runs, row 0 is never read, and FilesOwn is
    // returned.
    for (int row = 1; row < rows; ++row) {
        if (!encodings_.savedAlike(encodingOf_.at(0),
                                   encodingOf_.at(static_cast<std::size_t>(row))))
            return corvina::SaveEncoding::Utf8;
    }
    return corvina::SaveEncoding::FilesOwn;
}

std::string_view ResultList::shownResult(int row, std::string& scratch) const {
    const std::string_view all = shown(row, scratch);
    // The kNamed bit in fileOf_ marks a row offered with rule.withName, whose text begins with its
    // file's path.
    if ((fileOf_.at(static_cast<std::size_t>(row)) & kNamed) == 0)
        return all;
    // min keeps substr in range: with a path of 10 bytes and a text of only 8, the start is 8 and
    // the result is empty.
    return all.substr(std::min(all.size(), file(row).size() + 1));  // the path and one blank
}

bool ResultList::offer(std::string_view rPrime, std::string_view name, corvina::AddingRule rule,
                       EncodingId encoding) {
    return offerWritten(name, rule, encoding, [&](std::string& out) {
        out.append(rPrime);
        return true;
    });
}

bool ResultList::offerWritten(std::string_view name, corvina::AddingRule rule, EncodingId encoding,
                              const std::function<bool(std::string&)>& writeRPrime) {
    // A result the store turns down leaves every vector untouched, so the vectors keep one entry
    // per stored row.
    if (!corvina::offerWrittenResult(store_, name, rule, writeRPrime))
        return false;
    // Any accepted row empties the undo history, so undo never merges old positions into a list
    // that has grown since.
    removals_.clear();
    checked_.push_back(1);
    encodingOf_.push_back(encoding);
    // A name is added only when it differs from the last entry, so consecutive rows from one file
    // share an index. A file offered again after another file gets a second entry.
    if (paths_.empty() || paths_.back() != name)
        paths_.emplace_back(name);
    // Stores the index of the row's file in paths_, ORed with kNamed when the text begins with the
    // path.
    fileOf_.push_back(static_cast<std::uint32_t>(paths_.size() - 1) | (rule.withName ? kNamed : 0));
    return true;
}

void ResultList::showNewRows() {
    const int all = count();
    // With nothing new, no insert is signalled, which avoids an empty range such as rows 100 to
    // 99.
    if (all == shown_)
        return;
    // All new rows are announced in one insert: with shown_ at 100 and a count of 150, rows 100 to
    // 149.
    beginInsertRows(QModelIndex(), shown_, all - 1);
    shown_ = all;
    endInsertRows();
}

void ResultList::removeItems(const std::vector<int>& ascending) {
    if (ascending.empty())
        return;
    // remember runs first, while the rows' text and marks can still be copied.
    remember(ascending);
    removeRowRanges(ascending, shown_, [&] {
        // One pass over the store: a million single removals would each
        // move the rows behind them.
        std::vector<std::size_t> positions;
        positions.reserve(ascending.size());
        std::size_t next = 0, remaining = 0;
        int shownRemoved = 0;
        for (std::size_t i = 0; i < checked_.size(); ++i) {
            bool removed = false;
            // `ascending` may repeat a position. The loop consumes every entry up to i and marks i
            // removed if any entry equals it, so {2, 2, 5} removes rows 2 and 5 once each.
            while (next < ascending.size() && static_cast<std::size_t>(ascending[next]) <= i)
                removed = static_cast<std::size_t>(ascending[next++]) == i || removed;
            if (removed) {
                positions.push_back(i);
                // Only removed rows below shown_ lower shown_, so rows not yet announced stay out
                // of the view's count.
                shownRemoved += static_cast<int>(i) < shown_ ? 1 : 0;
            } else {
                // Kept rows slide down to `remaining`, so the three vectors are compacted in place
                // in the same pass.
                checked_[remaining] = checked_[i];
                fileOf_[remaining] = fileOf_[i];
                encodingOf_[remaining++] = encodingOf_[i];
            }
        }
        checked_.resize(remaining);
        encodingOf_.resize(remaining);
        fileOf_.resize(remaining);
        store_.removeAt(positions);
        shown_ -= shownRemoved;
    });
}

void ResultList::clear() {
    beginResetModel();
    store_.clear();
    checked_.clear();
    // clear() alone keeps the capacity. shrink_to_fit hands back the memory of a large list.
    checked_.shrink_to_fit();
    encodingOf_.clear();
    encodingOf_.shrink_to_fit();
    fileOf_.clear();
    fileOf_.shrink_to_fit();
    paths_.clear();
    paths_.shrink_to_fit();
    shown_ = 0;
    // After a clear, undoRemoval has nothing left to take back.
    removals_.clear();
    endResetModel();
}

int ResultList::rowCount(const QModelIndex& parent) const {
    // Rows not yet announced by showNewRows are left out, as are those rowsOutOfSight gives.
    return parent.isValid() ? 0 : shown_ - rowsOutOfSight();
}

QVariant ResultList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() != 0)
        return QVariant();
    // A view row is mapped by dataRow to the stored row before it is read.
    const int row = dataRow(index.row());
    if (role == Qt::DisplayRole)
        return text(row);
    if (role == Qt::CheckStateRole)
        return isChecked(row) ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool ResultList::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the tick can change. flags leaves out ItemIsEditable, so the text is never edited
    // through the view.
    if (!index.isValid() || index.row() >= shown_ || role != Qt::CheckStateRole)
        return false;
    checked_[static_cast<std::size_t>(index.row())] =
        value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultList::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

bool ListContains(const ResultList& list, std::string_view kept) {
    return list.contains(kept);
}
