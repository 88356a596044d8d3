#pragma once
// FileList: the paths to read, in the order added. Nothing is checked on
// entry and the same path may be listed twice. Each path is held as the
// text of platform::pathFromNative, so it keeps its exact bytes.

#include <QStringList>
#include <vector>

#include "platform/list_view.h"

class FileListModel : public platform::TextListModel {
    Q_OBJECT
  public:
    using platform::TextListModel::TextListModel;

    int count() const { return static_cast<int>(items_.size()); }
    // Throws std::out_of_range for a position that is not listed.
    QString text(int row) const;
    void append(const QString& path);
    void clear();
    // Removes the items at these positions (0-based, ascending) in one pass.
    void removeItems(const std::vector<int>& ascending);

    // Editing by the user (drag, Delete, double-click) and by the loaders.
    void removeAt(int row);
    void setText(int row, const QString& path);
    // Appends many paths with one signal to the views: a scan of a large
    // tree lists its files in batches.
    void appendAll(const QStringList& paths);
    // Exact, case-sensitive equality with any listed path.
    bool contains(const QString& path) const { return items_.contains(path); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    QStringList items_;
};
