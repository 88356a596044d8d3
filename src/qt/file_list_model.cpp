/*
 * Converts between the window's QString paths and the list's native byte strings, in both
 * directions, through the platform path helpers.
 */
#include "qt/file_list_model.h"

#include "qt/file_system.h"

namespace {
std::string bytes(const QString& path) {
    return platform::nativePath(path).toStdString();
}
}  // namespace

QString FileListModel::text(int row) const {
    return platform::pathFromNative(files.text(row));
}

void FileListModel::append(const QString& path) {
    files.append(bytes(path));
}
