#pragma once
// Lists the files of a folder tree in the file list: the folder scan
// command and a dropped folder share it.

#include <functional>
#include <string>
#include <system_error>

namespace corvina::app {

class FileList;

// Appends every file below `folder` whose name matches `pattern`, in the
// order and by the rules of the folder scan. The walk reports each folder
// it cannot read (one it may not read included) in the standard report of
// its own, and goes on; a folder whose files cannot be listed goes to
// `listingFailed` and the scan goes on.
void addFolderFiles(FileList& list, const std::string& folder, const std::string& pattern,
                    const std::function<void(const std::system_error&)>& listingFailed);

}  // namespace corvina::app
