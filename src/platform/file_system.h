#pragma once
// The few file-system questions the window asks. The folder scan's
// questions (attributes, listing, the open test) and how they map onto this
// platform live in core/file_attributes.h and core/folder_scan.h, which
// corvina-extract shares.

#include <QString>

namespace platform {

// The program folder: where the optional files "beside the program" are
// looked for. For an installed program that is share/corvina under its
// prefix (found from the executable's own place), otherwise the folder that
// holds the executable. Tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);

// True when the named file or folder's modification time can be read; false
// on any error, an empty path included. Shows nothing.
bool FileExists(const QString& path);

// The path as the operating system wants it (native bytes).
QByteArray nativePath(const QString& path);

}  // namespace platform
