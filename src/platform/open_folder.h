#pragma once
// Opening a folder in the desktop's file manager.

#include <functional>

#include <QString>

namespace platform {

// Asks the desktop to show the folder; what comes of it is not reported.
void openFolder(const QString& folder);

// Tests replace the opening with their own (nullptr: the desktop's again),
// so no test opens a file manager.
void setFolderOpener(std::function<void(const QString&)> opener);

}  // namespace platform
