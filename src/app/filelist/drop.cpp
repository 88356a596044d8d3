// Files and folders dropped on the file list from a file manager (or named
// on the command line): a file as given, a folder scanned with every folder
// below it.

#include "app/caption.h"
#include "app/file_list.h"
#include "app/filelist/folder_files.h"
#include "app/filelist/listing_progress.h"
#include "app/form1.h"
#include "files/file_attributes.h"

namespace corvina::app {

void Form1::ListView1_DragDrop(const std::vector<std::string>& paths) {
    ListingProgress progress(caption_, fileList_, "scanning: ", " found");
    try {
        for (const std::string& path : paths) {
            // Anything but a folder is listed as dropped, as a file named on the
            // command line is: a FIFO, a device or a file gone meanwhile is
            // reported, naming it, when "Start Extracting" comes to it, which
            // reads only regular files. Passing it over here would lose it
            // without a word.
            if (!IsFolder(path)) {
                fileList_.append(path);
                continue;
            }
            // A folder whose files cannot be listed is passed over: a drop
            // has no report of its own.
            addFolderFiles(fileList_, path, "*.*", [](const std::system_error&) {});
        }
    } catch (const Stopped&) {
        // Escape: the files listed so far stay.
        progress.stopped("scan");
        return;
    }
    progress.finish();
    if (progress.addedNone())
        caption_.showBriefly(paths.size() == 1 ? "no files found in " + shownPath(paths[0])
                                               : std::string("no files found"));
}

}  // namespace corvina::app
