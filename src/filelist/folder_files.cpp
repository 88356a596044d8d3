#include "filelist/folder_files.h"

#include <QFile>
#include <QStringList>

#include "lists/file_list_model.h"
#include "folder_scan.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "shell/error_report.h"
#include "shell/form1.h"

std::string nativeBytes(const QString& path) {
    return platform::nativePath(path).toStdString();
}

QString fromNative(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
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
    Procedure walk(&window, "in Dunmore2021/08/31.AddFolder.GetSubDirectories2016 ");
    corvina::ScanHooks hooks;
    hooks.yield = [&] {
        if (platform::yieldDue()) {
            flush();
            platform::yieldToEventLoop();
        }
    };
    // The step that reads a folder's sub-folders.
    hooks.folderFailed = [&](const std::system_error& e) { walk.at(106, [&] { throw e; }); };
    hooks.listingFailed = listingFailed;
    corvina::scanFolderTree(
        nativeBytes(folder), nativeBytes(pattern),
        [&](std::string path) { found << fromNative(path); }, hooks);
    flush();
}
