// "Add Files": one or more files from the open dialog.
//
// Numbered lines, as the error report shows them:
//   100 the dialog   102 cancelled?   104 take the answer apart
//   106 one file?    108 list it      112 list each chosen name in the folder

#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/filelist/add_files_dialog.h"
#include "app/form1.h"

namespace corvina::app {

void Form1::PushButton1_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton1_Click ");
    OpenDialogResult chosen;
    p.at(100, [&] { chosen = showAddFilesDialog(); });
    if (chosen.error == OpenDialogResult::kBufferTooSmall) {
        messageBox(
            "You've selected too many files to add.\r\r"
            "Please try adding via the \"Add All\" button.");
        return;
    }
    if (p.test(102, [&] { return chosen.fileName.empty(); }))
        return;
    std::vector<std::string> parts;
    p.at(104, [&] { parts = selectionParts(chosen.fileName); });
    if (p.test(106, [&] { return parts.size() == 1; })) {
        p.at(108, [&] { fileList_.append(parts.at(0)); });
        return;
    }
    // The folder first, then each chosen name in it.
    for (std::size_t k = 1; k < parts.size(); ++k)
        p.at(112, [&] { fileList_.append(chosenPath(parts.at(0), parts.at(k))); });
}

}  // namespace corvina::app
