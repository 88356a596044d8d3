// "Add All Files In Folder": every file of one extension in a folder and
// in all folders below it.

#include "app/caption.h"
#include "app/error_report.h"
#include "filelist/folder_files.h"
#include "filelist/listing_progress.h"
#include "files/folder_scan.h"
#include "lists/file_list_model.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "shell/form1.h"

using platform::SettingsStore;

// Paths cross the dialog in native form both ways, and the caller takes an empty answer as no
// folder chosen.
QString Form1::BrowseForFolder(const QString& title, const QString& startFolder) {
    corvina::app::FolderRequest request;
    request.title = title.toStdString();
    request.startFolder = platform::nativePath(startFolder).toStdString();
    return platform::pathFromNative(corvina::app::dialogs().browseForFolder(request));
}

void Form1::PushButton5_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton5_Click ");
    QString extension, folder;
    p.at(100, [&] {
        // The last extension saved is offered first, or "txt" when none is saved.
        extension = platform::inputBox(
            QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                           "files, doc for all doc files, etc.)"),
            SettingsStore::read(QStringLiteral("Extension"), QStringLiteral("txt")));
    });
    // An empty extension ends the command before any setting is written.
    if (p.test(102, [&] { return extension.isEmpty(); }))
        return;
    // Kept as typed; "txt", ".txt" and "*.txt" all list the text files, and
    // "*" or "*.*" every file.
    p.at(104, [&] { writeSetting("Extension", extension); });
    p.at(106, [&] {
        folder = BrowseForFolder(QStringLiteral("Please select folder:"),
                                 SettingsStore::read(QStringLiteral("LastFolder")));
    });
    if (p.test(108, [&] { return folder.isEmpty(); }))
        return;
    // Saved before the scan, so the next browse starts in this folder even when the scan fails or
    // is stopped.
    p.at(110, [&] { writeSetting("LastFolder", folder); });
    corvina::app::Work busy;
    p.at(112, [&] { busy.showHourglass(); });
    // Because the note below drops the pattern's first character, a pattern such as "*.txt" reads
    // "no .txt files found in" and then the folder.
    const QString pattern =
        QString::fromStdString(corvina::extensionPattern(extension.toStdString()));
    ListingProgress progress(*this, QStringLiteral("scanning: "), QStringLiteral(" found"));
    try {
        // A folder whose files cannot be listed is rethrown inside step 334, so its report carries
        // that step of this procedure.
        p.at(333, [&] {
            addFolderFiles(*this, folder, pattern,
                           [&](const std::system_error& e) { p.at(334, [&] { throw e; }); });
        });
        // The progress is ended before the note, so the note is not overwritten.
        progress.finish();
        if (progress.addedNone())
            caption().showBriefly(
                ((pattern == QStringLiteral("*.*") ? QStringLiteral("no files")
                                                   : "no " + pattern.mid(1) + " files") +
                 " found in " + folder)
                    .toStdString());
    } catch (const corvina::app::Stopped&) {
        // Escape: the files listed so far stay.
        progress.stopped(QStringLiteral("scan"));
    }
    // Reached after a finished scan and after Escape alike, so the hourglass never stays up after
    // either.
    p.at(114, [&] { busy.hideHourglass(); });
}
