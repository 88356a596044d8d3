#pragma once
// The file list (app/file_list.h) as the Qt window shows it, with its paths
// in the window's strings: each path as the text of
// platform::pathFromNative, so it keeps its exact bytes.

#include <QStringList>
#include <vector>

#include "app/file_list.h"
#include "platform/list_view.h"

// Holds the list, so that it is made before the view's model and goes after.
struct FileListHolder {
    corvina::app::FileList files;
};

class FileListModel : private FileListHolder, public platform::TextListModel {
  public:
    explicit FileListModel(QObject* parent = nullptr) : TextListModel(files, parent) {}

    corvina::app::FileList& paths() { return files; }
    int count() const { return files.count(); }
    // Throws std::out_of_range for a position that is not listed.
    QString text(int row) const;
    void append(const QString& path);
    void appendAll(const QStringList& paths);
    void setText(int row, const QString& path);
    bool contains(const QString& path) const;
    void clear() { files.clear(); }
    void removeAll() { files.removeAll(); }
    bool undoRemoval() { return files.undoRemoval(); }
    void removeItems(const std::vector<int>& ascending) { files.removeItems(ascending); }
    void removeAt(int row) { files.removeAt(row); }
};
