// "Load List Of Files From Text File": every line of one or more list
// files becomes an entry of the file list.
//
// Numbered lines, as the error report shows them:
//   100 what a list file looks like   102 the dialog   104 take the answer apart
//   106 one list file?   108 read it   110 read each chosen list in the folder

#include <stdexcept>

#include "app/caption.h"
#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/file_list.h"
#include "app/filelist/add_files_dialog.h"
#include "app/filelist/listing_progress.h"
#include "app/form1.h"
#include "files/file_attributes.h"
#include "files/mapped_file.h"
#include "formats/list_file.h"

namespace corvina::app {

namespace {

// Lists every file a list file names, read through `fileRead`; false when
// it was refused as not found (and said so). Throws when it cannot be read
// as a list.
bool LoadListFile(FileList& list, const std::string& path, ReadFunction fileRead) {
    if (!FileExists(path)) {
        messageBox("File not found");
        return false;
    }
    // Only a regular file: a pipe would hold the window until something
    // writes to it, and a device such as /dev/zero never ends.
    const ListText read = readRegularListFile(path, fileRead);
    if (read.holdsNul)
        throw std::runtime_error(path + ": " + std::string(kHoldsNulReason));
    // Listed in batches, the window breathing between them, so that a list
    // of a million files shows its progress and Escape can stop it.
    constexpr std::size_t kBatch = 8192;
    const std::vector<std::string> lines = splitListItems(read.text);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        items.push_back(lines[i]);
        if (items.size() == kBatch || i + 1 == lines.size()) {
            list.appendAll(items);
            items.clear();
            yieldToEventLoop();
        }
    }
    // What was read before a failed read stays listed; the failure is told.
    if (read.error != 0)
        failWith(read.error, path);
    return true;
}

}  // namespace

void Form1::PushButton21_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton21_Click ");
    OpenDialogResult chosen;
    p.at(100,
         [&] { messageBox("File should look like:\rC:\\test\\1.txt\rC:\\test\\2.txt\retc."); });
    p.at(102, [&] {
        chosen = showAddFilesDialog();
        if (chosen.error == OpenDialogResult::kBufferTooSmall)
            throw std::runtime_error(
                "The names of the chosen files do not fit in the dialog's buffer of 30000 "
                "characters");
    });
    std::vector<std::string> parts;
    p.at(104, [&] {
        if (!chosen.fileName.empty())
            parts = selectionParts(chosen.fileName);
    });
    ListingProgress progress(caption_, fileList_, "reading the list: ", "");
    // A list refused (not found, not a list) was told already: the note
    // that the lists named no file is then left out.
    int lists = 0, listsRead = 0;
    auto load = [&](const std::string& path) {
        ++lists;
        if (LoadListFile(fileList_, path, fileRead_))  // a failure throws past this
            ++listsRead;
    };
    try {
        if (p.test(106, [&] { return parts.size() <= 1; })) {
            if (parts.size() == 1)
                p.at(108, [&] { load(parts.at(0)); });
        } else {
            for (std::size_t k = 1; k < parts.size(); ++k)
                p.at(110, [&] { load(chosenPath(parts.at(0), parts.at(k))); });
        }
    } catch (const Stopped&) {
        // Escape: the entries listed so far stay.
        progress.stopped("list");
        return;
    }
    progress.finish();
    if (listsRead == lists && lists > 0 && progress.addedNone())
        caption_.showBriefly("no files added: the list names none");
}

}  // namespace corvina::app
