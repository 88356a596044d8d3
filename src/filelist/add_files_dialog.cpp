#include "filelist/add_files_dialog.h"

platform::OpenDialogResult showAddFilesDialog(QWidget* parent) {
    platform::OpenDialogRequest request;
    request.title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    request.filter = QStringLiteral("All Files (*)");
    request.multiSelect = true;
    request.bufferSize = 30000;
    return platform::dialogs().showOpen(parent, request);
}
