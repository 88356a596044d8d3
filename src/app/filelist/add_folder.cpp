// "Add All Files In Folder": every file of one extension in a folder and
// in all folders below it.
//
// Numbered lines, as the error report shows them:
//   100 ask for the extension   102 none given?   104 keep it ("Extension")
//   106 ask for the folder      108 none chosen?  110 keep it ("LastFolder")
//   112 hourglass   333 the scan (334: a folder whose files cannot be listed)
//   114 default pointer

#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/file_list.h"
#include "app/filelist/folder_files.h"
#include "app/filelist/listing_progress.h"
#include "app/form1.h"
#include "app/settings_store.h"
#include "files/folder_scan.h"

namespace corvina::app {

namespace {

// The folder browser, opened at `startFolder` (empty: its own default).
// Empty when cancelled.
std::string BrowseForFolder(const std::string& title, const std::string& startFolder) {
    FolderRequest request;
    request.title = title;
    request.startFolder = startFolder;
    return dialogs().browseForFolder(request);
}

}  // namespace

void Form1::PushButton5_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton5_Click ");
    std::string extension, folder;
    p.at(100, [&] {
        extension = inputBox(
            "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all "
            "doc files, etc.)",
            readSetting("Extension", "txt"));
    });
    if (p.test(102, [&] { return extension.empty(); }))
        return;
    // Kept as typed; "txt", ".txt" and "*.txt" all list the text files, and
    // "*" or "*.*" every file.
    p.at(104, [&] { writeSetting("Extension", extension); });
    p.at(106,
         [&] { folder = BrowseForFolder("Please select folder:", readSetting("LastFolder")); });
    if (p.test(108, [&] { return folder.empty(); }))
        return;
    p.at(110, [&] { writeSetting("LastFolder", folder); });
    ListingProgress progress(caption_, fileList_, "scanning: ", " found");
    p.at(112, [&] { progress.showHourglass(); });
    const std::string pattern = extensionPattern(extension);
    try {
        p.at(333, [&] {
            addFolderFiles(fileList_, folder, pattern,
                           [&](const std::system_error& e) { p.at(334, [&] { throw e; }); });
        });
        progress.finish();
        if (progress.addedNone())
            caption_.showBriefly((pattern == "*.*" ? std::string("no files")
                                                   : "no " + pattern.substr(1) + " files") +
                                 " found in " + shownPath(folder));
    } catch (const Stopped&) {
        // Escape: the files listed so far stay.
        progress.stopped("scan");
    }
    p.at(114, [&] { progress.hideHourglass(); });
}

}  // namespace corvina::app
