/*
 * Converts between the window's QString paths and the list's native byte strings. Each path goes
 * through platform::nativePath on the way in and platform::pathFromNative on the way out, so
 * storing and lookup work on bytes. appendAll converts every path first and hands the list one
 * vector, which it adds in a single call.
 */
#include "lists/file_list_model.h"

#include "platform/file_system.h"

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

void FileListModel::appendAll(const QStringList& paths) {
    std::vector<std::string> all;
    all.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        all.push_back(bytes(path));
    files.appendAll(all);
}

void FileListModel::setText(int row, const QString& path) {
    files.setText(row, bytes(path));
}

bool FileListModel::contains(const QString& path) const {
    return files.contains(bytes(path));
}
