#pragma once
// Opening a folder in the desktop's file manager.

#include <functional>

#include <QString>

namespace platform {

// Asks the desktop to show the folder. Returns why it could not be shown,
// or an empty text once the desktop has taken it: the system's own
// description when the folder cannot be read, or that the desktop has no
// program to show it. What the file manager then does is not reported.
QString openFolder(const QString& folder);

// Tests replace the desktop's part of the opening with their own (nullptr:
// the desktop's again), so no test opens a file manager. The replacement
// answers whether the desktop took the folder.
void setFolderOpener(std::function<bool(const QString&)> opener);

}  // namespace platform
