#pragma once
// The file list (app/file_list.h) as the Qt window shows it, with its paths
// in the window's strings: each path as the text of
// platform::pathFromNative, so it keeps its exact bytes.

#include <QStringList>
#include <vector>

#include "app/file_list.h"
#include "qt/list_view.h"

// Shows the logic's list (app::Form1 owns it), which must outlive it.
class FileListModel : public platform::TextListModel {
  public:
    explicit FileListModel(corvina::app::FileList& list, QObject* parent = nullptr)
        : TextListModel(list, parent), files(list) {}

    int count() const { return files.count(); }
    // Throws std::out_of_range for a position that is not listed.
    QString text(int row) const;
    void append(const QString& path);
    void clear() { files.clear(); }
    void removeItems(const std::vector<int>& ascending) { files.removeItems(ascending); }

  private:
    corvina::app::FileList& files;
};
