/*
 * Serves stored results to a Qt list view as one column of checkable rows. offer adds a result to
 * the store and a check flag beside it, but a view sees a row only once showNewRows has announced
 * it, so shown_ can trail count().
 */
#include "extraction/result_list.h"

QString ResultList::text(int row) const {
    std::string_view t = utf8(row);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// checked_ grows only when offerResult accepts, which keeps one flag for each stored row; a new
// row starts checked.
bool ResultList::offer(std::string_view rPrime, std::string_view name, corvina::AddingRule rule) {
    if (!corvina::offerResult(store_, rPrime, name, rule, scratch_))
        return false;
    checked_.push_back(1);
    return true;
}

// Announces all rows added since the last call in one insertion: with shown_ at 3 and count() at
// 7, rows 3 to 6 are inserted.
void ResultList::showNewRows() {
    const int all = count();
    if (all == shown_)
        return;
    beginInsertRows(QModelIndex(), shown_, all - 1);
    shown_ = all;
    endInsertRows();
}

// A flat list: only the invisible root has rows.
int ResultList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant ResultList::data(const QModelIndex& index, int role) const {
    // A row that is stored but not yet announced gives an empty value.
    if (!index.isValid() || index.row() >= shown_ || index.column() != 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.row());
    if (role == Qt::CheckStateRole)
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool ResultList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= shown_ || role != Qt::CheckStateRole)
        return false;
    // Every state other than Checked, PartiallyChecked included, is stored as 0.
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

bool ListContains(const ResultList& list, std::string_view utf8) {
    return list.contains(utf8);
}
