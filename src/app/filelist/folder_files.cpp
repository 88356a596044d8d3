#include "app/filelist/folder_files.h"

#include <cerrno>
#include <vector>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/file_list.h"
#include "app/program_folder.h"
#include "files/folder_scan.h"

namespace corvina::app {

namespace {

// The walk's failure as its report says it: "folder: reason", the folder
// without the separator the walk keeps at its end, as corvina-extract
// names it.
[[noreturn]] void throwNamingFolder(const std::system_error& e) {
    std::string folder = e.what();
    const std::string reason = ": " + e.code().message();
    if (folder.ends_with(reason))
        folder.resize(folder.size() - reason.size());
    throw std::system_error(e.code(), std::string(os::withoutTrailingSeparators(folder)));
}

}  // namespace

void addFolderFiles(FileList& list, const std::string& folder, const std::string& pattern,
                    const std::function<void(const std::system_error&)>& listingFailed) {
    // Paths found are listed in batches, each before the window gets its
    // turn, so the order stays that of the scan even when another command
    // adds files meanwhile, and a tree of a hundred thousand files does
    // not cost a hundred thousand updates of the view.
    std::vector<std::string> found;
    auto flush = [&] {
        list.appendAll(found);
        found.clear();
    };
    Procedure walk("in Dunmore2021/08/31.AddFolder.GetSubDirectories2016 ");
    ScanHooks hooks;
    hooks.yield = [&] {
        if (yieldDue()) {
            flush();
            yieldToEventLoop();
        }
    };
    // The step that reads a folder's sub-folders. A folder that may not be
    // read is said once, naming it, and the walk goes on without it: its
    // files would otherwise be missing from the list without a word. One
    // that vanished meanwhile has nothing left to list.
    hooks.folderFailed = [&](const std::system_error& e) {
        walk.at(106, [&] { throwNamingFolder(e); });
    };
    hooks.folderLeftOut = [&](const std::system_error& e) {
        const int error = e.code().value();
        if (error == EACCES || error == EPERM)
            walk.at(106, [&] { throwNamingFolder(e); });
    };
    hooks.listingFailed = listingFailed;
    scanFolderTree(
        folder, pattern, [&](std::string path) { found.push_back(std::move(path)); }, hooks);
    flush();
}

}  // namespace corvina::app
