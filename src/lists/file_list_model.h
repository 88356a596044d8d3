#pragma once
// FileList: the paths to read, in the order added. Nothing is checked on
// entry and the same path may be listed twice. Each path is held as the
// text of platform::pathFromNative, so it keeps its exact bytes.

#include <QStringList>
#include <vector>

#include "app/removal_history.h"
#include "platform/list_view.h"

class FileListModel : public platform::TextListModel {
    Q_OBJECT
  public:
    using platform::TextListModel::TextListModel;

    int count() const { return static_cast<int>(items_.size()); }
    // Throws std::out_of_range for a position that is not listed.
    QString text(int row) const;
    // An addition ends the history of removals that undoRemoval() takes back.
    void append(const QString& path);
    // Empties the list and forgets what was removed from it.
    void clear();
    // Empties the list so that undoRemoval() can bring it back ("Clear List").
    void removeAll();
    // Takes back the last removal (removeAt, removeItems, removeAll): the
    // entries come back at the places they had. False when none is left.
    bool undoRemoval();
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

    // The header's tool tip tells how many entries there are.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    struct Removal {
        QStringList rows;
        std::vector<int> positions;  // none: the rows were the whole list
    };
    void remember(const std::vector<int>& ascending);

    QStringList items_;
    RemovalHistory<Removal> removals_;
};
