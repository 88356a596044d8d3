#include "filelist/folder_files.h"

#include <QStringList>
#include <cerrno>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "folder_scan.h"
#include "lists/file_list_model.h"
#include "platform/file_system.h"
#include "shell/form1.h"

namespace {

// The walk's failure as its report says it: "folder: reason", the folder
// without the "/" the walk keeps at its end, as corvina-extract names it.
[[noreturn]] void throwNamingFolder(const std::system_error& e) {
    std::string folder = e.what();
    const std::string reason = ": " + e.code().message();
    if (folder.ends_with(reason))
        folder.resize(folder.size() - reason.size());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    throw std::system_error(e.code(), folder);
}

}  // namespace

std::string nativeBytes(const QString& path) {
    return platform::nativePath(path).toStdString();
}

QString fromNative(const std::string& path) {
    return platform::pathFromNative(path);
}

void addFolderFiles(Form1& window, const QString& folder, const QString& pattern,
                    const std::function<void(const std::system_error&)>& listingFailed) {
    // Paths found are listed in batches, each before the window gets its
    // turn, so the order stays that of the scan even when another command
    // adds files meanwhile, and a tree of a hundred thousand files does
    // not cost a hundred thousand updates of the view.
    QStringList found;
    auto flush = [&] {
        window.FileList().appendAll(found);
        found.clear();
    };
    corvina::app::Procedure walk("in Dunmore2021/08/31.AddFolder.GetSubDirectories2016 ");
    corvina::ScanHooks hooks;
    hooks.yield = [&] {
        if (corvina::app::yieldDue()) {
            flush();
            corvina::app::yieldToEventLoop();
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
    corvina::scanFolderTree(
        nativeBytes(folder), nativeBytes(pattern),
        [&](std::string path) { found << fromNative(path); }, hooks);
    flush();
}
