#pragma once
// Lists the files of a folder tree in FileList: the folder scan command and
// a dropped folder share it.

#include <QString>
#include <functional>
#include <string>
#include <system_error>

class Form1;

// Appends every file below `folder` whose name matches `pattern`, in the
// order and by the rules of the folder scan. The walk reports each folder
// it cannot read (one it may not read included) in the standard report of
// its own, and goes on; a folder whose files cannot be listed goes to
// `listingFailed` and the scan goes on.
void addFolderFiles(Form1& window, const QString& folder, const QString& pattern,
                    const std::function<void(const std::system_error&)>& listingFailed);

// Native path bytes and back, exactly (platform/file_system.h).
std::string nativeBytes(const QString& path);
QString fromNative(const std::string& path);
