/*
 * Shows a folder in the desktop's file manager through a local-file URL, or hands it to an
 * installed replacement, which then runs alone.
 */
#include "platform/open_folder.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
std::function<void(const QString&)> replacement;
}

void openFolder(const QString& folder) {
    if (replacement) {
        replacement(folder);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void setFolderOpener(std::function<void(const QString&)> opener) {
    replacement = std::move(opener);
}

}  // namespace platform
