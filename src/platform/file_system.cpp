#include "platform/file_system.h"

#include <QCoreApplication>
#include <QFile>

namespace platform {

namespace {
QString folderOverride;
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QString programFolder() {
    return folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride;
}

void setProgramFolder(const QString& folder) {
    folderOverride = folder;
}

}  // namespace platform
