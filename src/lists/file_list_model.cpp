#include "lists/file_list_model.h"

#include <stdexcept>

QString FileListModel::text(int row) const {
    if (row < 0 || row >= items_.size())
        throw std::out_of_range("Index out of bounds");
    return items_.at(row);
}

void FileListModel::append(const QString& path) {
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
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(paths.size()) - 1);
    items_ << paths;
    endInsertRows();
}

void FileListModel::removeItems(const std::vector<int>& ascending) {
    if (ascending.empty())
        return;
    remember(ascending);
    // One pass and one signal for the view, however many entries go.
    beginResetModel();
    QStringList kept;
    kept.reserve(items_.size());
    std::size_t next = 0;
    for (int i = 0; i < items_.size(); ++i) {
        bool removed = false;
        while (next < ascending.size() && ascending[next] <= i)
            removed = ascending[next++] == i || removed;
        if (!removed)
            kept << items_.at(i);
    }
    items_ = std::move(kept);
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() >= count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return items_.at(index.row());
    return QVariant();
}
