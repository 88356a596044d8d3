#include "lists/file_list_model.h"

#include <stdexcept>

#include "platform/file_system.h"

QString FileListModel::text(int row) const {
    if (row < 0 || row >= items_.size())
        throw std::out_of_range("Index out of bounds");
    return items_.at(row);
}

void FileListModel::append(const QString& path) {
    removals_.clear();
    beginInsertRows(QModelIndex(), count(), count());
    items_ << path;
    endInsertRows();
}

void FileListModel::clear() {
    beginResetModel();
    items_.clear();
    removals_.clear();
    endResetModel();
}

void FileListModel::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    remember({row});
    beginRemoveRows(QModelIndex(), row, row);
    items_.removeAt(row);
    endRemoveRows();
}

void FileListModel::setText(int row, const QString& path) {
    if (row < 0 || row >= count())
        return;
    items_[row] = path;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void FileListModel::appendAll(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    removals_.clear();
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(paths.size()) - 1);
    items_ << paths;
    endInsertRows();
}

void FileListModel::removeItems(const std::vector<int>& ascending) {
    if (ascending.empty())
        return;
    remember(ascending);
    removeRowRanges(ascending, count(), [&] {
        // One pass over the paths, however many go.
        qsizetype kept = 0;
        std::size_t next = 0;
        for (qsizetype i = 0; i < items_.size(); ++i) {
            bool removed = false;
            while (next < ascending.size() && ascending[next] <= i)
                removed = ascending[next++] == i || removed;
            if (!removed)
                items_.swapItemsAt(kept++, i);
        }
        items_.resize(kept);
    });
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count() - rowsOutOfSight();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() >= rowCount())
        return QVariant();
    // A path keeps its bytes; the screen shows each one that is not a
    // character as U+FFFD.
    if (role == Qt::DisplayRole)
        return platform::shownPath(items_.at(dataRow(index.row())));
    return QVariant();
}
