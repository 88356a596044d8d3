// "Load List Of Files From Text File": every line of one or more list
// files becomes an entry of the file list.

#include <stdexcept>

#include "app/caption.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "filelist/add_files_dialog.h"
#include "filelist/folder_files.h"
#include "filelist/listing_progress.h"
#include "list_file.h"
#include "lists/file_list_model.h"
#include "mapped_file.h"
#include "normalize_path.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "shell/form1.h"

bool Form1::LoadListFile(FileListModel& list, const QString& path) {
    if (!platform::FileExists(path)) {
        platform::messageBox(QStringLiteral("File not found"));
        return false;
    }
    // Only a regular file: a pipe would hold the window until something
    // writes to it, and a device such as /dev/zero never ends.
    const std::string native = nativeBytes(path);
    const corvina::ListText read = corvina::readRegularListFile(native);
    if (read.holdsNul)
        throw std::runtime_error(native + ": " + std::string(corvina::kHoldsNulReason));
    // Listed in batches, the window breathing between them, so that a list
    // of a million files shows its progress and Escape can stop it.
    constexpr qsizetype kBatch = 8192;
    const std::vector<std::string> lines = corvina::splitListItems(read.text);
    QStringList items;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        items << fromNative(lines[i]);
        if (items.size() == kBatch || i + 1 == lines.size()) {
            list.appendAll(items);
            items.clear();
            corvina::app::yieldToEventLoop();
        }
    }
    // What was read before a failed read stays listed; the failure is told.
    if (read.error != 0)
        corvina::failWith(read.error, native);
    return true;
}

void Form1::PushButton21_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton21_Click ");
    ChosenFiles chosen;
    p.at(100, [&] {
        platform::messageBox(
            QStringLiteral("File should look like:\rC:\\test\\1.txt\rC:\\test\\2.txt\retc."));
    });
    p.at(102, [&] {
        chosen = showAddFilesDialog();
        if (chosen.error == corvina::app::OpenDialogResult::kBufferTooSmall)
            throw std::runtime_error(
                "The names of the chosen files do not fit in the dialog's buffer of 30000 "
                "characters");
    });
    QStringList parts;
    p.at(104, [&] {
        if (!chosen.fileName.isEmpty())
            parts = chosen.fileName.split(QChar(0));
    });
    ListingProgress progress(*this, QStringLiteral("reading the list: "), QString());
    // A list refused (not found, not a list) was told already: the note
    // that the lists named no file is then left out.
    int lists = 0, listsRead = 0;
    auto load = [&](const QString& path) {
        ++lists;
        if (LoadListFile(FileList(), path))  // a failure throws past this
            ++listsRead;
    };
    try {
        if (p.test(106, [&] { return parts.size() <= 1; })) {
            if (parts.size() == 1)
                p.at(108, [&] { load(parts.at(0)); });
        } else {
            for (int k = 1; k < parts.size(); ++k) {
                p.at(110, [&] {
                    const std::string joined =
                        nativeBytes(parts.at(0) + QLatin1Char('/') + parts.at(k));
                    load(fromNative(corvina::NormalizePath(joined)));
                });
            }
        }
    } catch (const corvina::app::Stopped&) {
        // Escape: the entries listed so far stay.
        progress.stopped(QStringLiteral("list"));
        return;
    }
    progress.finish();
    if (listsRead == lists && lists > 0 && progress.addedNone())
        caption().showBriefly(
            (QStringLiteral("no files added: the list names none")).toStdString());
}
