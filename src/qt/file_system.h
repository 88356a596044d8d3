#pragma once
// The few file-system questions the window asks. The folder scan's
// questions (attributes, listing, the open test) and how they map onto this
// platform live in core/file_attributes.h and core/folder_scan.h, which
// corvina-extract shares.

#include <QString>
#include <string_view>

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

// A path is bytes to the system, and a name need not be valid UTF-8 (a
// file copied from an old disk may be called "caf\xE9.txt"). The program
// holds each path as text that gives back its exact bytes: valid UTF-8 as
// the characters it spells, and each byte that is not part of a character
// as a lone low surrogate, U+DC80 to U+DCFF. Such a text is opened, listed
// again and matched as the same file; only the screen shows U+FFFD for it.
//
// The text of native path bytes, and the bytes back, exactly.
QString pathFromNative(std::string_view bytes);
QByteArray nativePath(const QString& path);
// The path as the screen shows it: each byte that is not a character as
// U+FFFD.
QString shownPath(const QString& path);
// A path that a file dialog of the desktop gave as text, where a byte of a
// name that was not a character already became U+FFFD: each such name is
// looked up in its folder and taken as it stands on disk when exactly one
// entry reads alike. Anything else comes back as it was.
QString pathOnDisk(const QString& fromDialog);

}  // namespace platform
