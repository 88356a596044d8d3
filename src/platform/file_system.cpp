#include "platform/file_system.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>

namespace platform {

namespace {
QString folderOverride;
}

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
    return folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride;
}

void setProgramFolder(const QString& folder) {
    folderOverride = folder;
}

}  // namespace platform
