// "Add Files": one or more files from the open dialog.

#include "app/error_report.h"
#include "filelist/add_files_dialog.h"
#include "filelist/folder_files.h"
#include "lists/file_list_model.h"
#include "normalize_path.h"
#include "platform/dialogs.h"
#include "shell/form1.h"

// The dialog's answer is either one full path, or a folder followed by the chosen names in it, all
// separated by NUL characters.
void Form1::PushButton1_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton1_Click ");
    ChosenFiles chosen;
    p.at(100, [&] { chosen = showAddFilesDialog(); });
    // A selection too long for the dialog's buffer is told outside any numbered step, and nothing
    // is added.
    if (chosen.error == corvina::app::OpenDialogResult::kBufferTooSmall) {
        platform::messageBox(
            QStringLiteral("You've selected too many files to add.\r\r"
                           "Please try adding via the \"Add All\" button."));
        return;
    }
    // An empty answer adds nothing.
    if (p.test(102, [&] { return chosen.fileName.isEmpty(); }))
        return;
    QStringList parts;
    // For example, "/d\0a.txt\0b.txt" splits into three parts, and a single path stays one part.
    p.at(104, [&] { parts = chosen.fileName.split(QChar(0)); });
    if (p.test(106, [&] { return parts.size() == 1; })) {
        // A lone path is listed as the dialog gave it, without normalizing.
        p.at(108, [&] { FileList().append(parts.value(0)); });
        return;
    }
    // The folder first, then each chosen name in it.
    for (int k = 1; k < parts.size(); ++k) {
        p.at(112, [&] {
            // Joined in native bytes and normalized, so that "/d" with "a.txt" lists "/d/a.txt"
            // byte for byte.
            const std::string joined = nativeBytes(parts.at(0) + QLatin1Char('/') + parts.at(k));
            FileList().append(fromNative(corvina::NormalizePath(joined)));
        });
    }
}
