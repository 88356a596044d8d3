#include "platform/file_system.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Where an installed program keeps its data, relative to the folder that
// holds the executable (bin/ -> share/corvina/ under the same prefix).
#ifndef CORVINA_DATA_FROM_BIN
#define CORVINA_DATA_FROM_BIN "../share/corvina"
#endif

namespace platform {

namespace {
QString folderOverride;

// An installed program finds its data under the prefix it was installed to,
// wherever that is; a program run from its build folder finds the data
// copied beside it. Decided once: the answer does not change during a run.
QString installedOrOwnFolder() {
    static const QString folder = [] {
        const QString own = QCoreApplication::applicationDirPath();
        const QString data =
            QDir::cleanPath(own + QLatin1Char('/') + QStringLiteral(CORVINA_DATA_FROM_BIN));
        return QFileInfo(data).isDir() ? data : own;
    }();
    return folder;
}

}  // namespace

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0;
}

QString programFolder() {
    return folderOverride.isEmpty() ? installedOrOwnFolder() : folderOverride;
}

void setProgramFolder(const QString& folder) {
    folderOverride = folder;
}

}  // namespace platform
