// Files and folders dropped on the file list from a file manager.

#include <QMimeData>
#include <QUrl>

#include "file_attributes.h"
#include "filelist/folder_files.h"
#include "lists/count_text.h"
#include "lists/file_list_model.h"
#include "platform/event_loop.h"
#include "shell/caption.h"
#include "shell/command_progress.h"
#include "shell/form1.h"

namespace {

// The local files a drag offers, in its order; none when it offers no list
// of files (text, links to web pages).
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace

bool Form1::ListView1_DragOver(const QMimeData* data) const {
    return !droppedFiles(data).isEmpty();
}

void Form1::ListView1_DragDrop(const QMimeData* data) {
    const QStringList paths = droppedFiles(data);
    // The drop is taken at once so the file manager is not kept waiting;
    // the folders are scanned right after.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            try {
                addDroppedPaths(paths);
            } catch (const platform::ProgramEnding&) {
            }
        },
        Qt::QueuedConnection);
}

void Form1::addDroppedPaths(const QStringList& paths) {
    const int before = FileList().count();
    auto found = [&] { return countOf(FileList().count() - before, "file", "files"); };
    CommandProgress progress(*this,
                             [&] { return QStringLiteral("scanning: ") + found() + " found"; });
    try {
        for (const QString& path : paths) {
            const std::string native = nativeBytes(path);
            // A dropped FIFO, socket or device is no file to read: reading it
            // could wait for ever, so it is passed over.
            if (corvina::IsSpecialFile(native))
                continue;
            if (!corvina::IsFolder(native)) {
                FileList().append(path);
                continue;
            }
            // A folder whose files cannot be listed is passed over: a drop
            // has no report of its own.
            addFolderFiles(*this, path, QStringLiteral("*.*"), [](const std::system_error&) {});
        }
    } catch (const platform::Stopped&) {
        // Escape: the files listed so far stay.
        progress.finish();
        caption().showBriefly(QStringLiteral("scan stopped: ") + found() + " added");
        return;
    }
    progress.finish();
    if (FileList().count() == before)
        caption().showBriefly(paths.size() == 1 ? QStringLiteral("no files found in ") + paths[0]
                                                : QStringLiteral("no files found"));
}
