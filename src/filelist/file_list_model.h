#pragma once
// FileList: the paths to read, in the order added. Nothing is checked on
// entry and the same path may be listed twice.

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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    QStringList items_;
};
