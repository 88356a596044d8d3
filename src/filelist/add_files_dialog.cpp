/*
 * Shows the open dialog for several files at once and returns its answer, paths converted from
 * native form.
 */
#include "filelist/add_files_dialog.h"

#include "platform/file_system.h"

ChosenFiles showAddFilesDialog() {
    corvina::app::OpenDialogRequest request;
    request.title = "Add File(s) - Hold Ctrl to select multiple files";
    request.filter = "All Files (*)";
    request.multiSelect = true;
    // A longer selection comes back as the dialog's error.
    request.bufferSize = 30000;
    const corvina::app::OpenDialogResult chosen = corvina::app::dialogs().showOpen(request);
    return {platform::pathFromNative(chosen.fileName), chosen.error};
}
