#include "qt/open_folder.h"

#include <dirent.h>
#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "qt/file_system.h"

namespace platform {

namespace {

std::function<bool(const QString&)> replacement;

// Why the folder cannot be listed (a file, gone, forbidden), or an empty
// text: a file manager handed such a folder shows nothing or an error of
// its own, which does not name the folder the way the program knows it.
QString listingError(const QString& folder) {
    DIR* dir = ::opendir(nativePath(folder).constData());
    if (dir == nullptr)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(dir);
    return QString();
}

}  // namespace

QString openFolder(const QString& folder) {
    QString error = listingError(folder);
    if (!error.isEmpty())
        return error;
    const bool taken =
        replacement ? replacement(folder) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    return taken ? QString() : QStringLiteral("this desktop has no program to show folders");
}

void setFolderOpener(std::function<bool(const QString&)> opener) {
    replacement = std::move(opener);
}

}  // namespace platform
