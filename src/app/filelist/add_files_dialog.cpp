/*
 * Shows the multi-select open dialog and takes its answer apart at NUL characters; with several
 * files the first part is the folder, and each later name is joined to it with the system
 * separator and normalized.
 */
#include "app/filelist/add_files_dialog.h"

#include "app/program_folder.h"
#include "files/normalize_path.h"

namespace corvina::app {

OpenDialogResult showAddFilesDialog() {
    OpenDialogRequest request;
    request.title = "Add File(s) - Hold Ctrl to select multiple files";
    request.filter = "All Files (*)";
    request.multiSelect = true;
    request.bufferSize = 30000;
    return dialogs().showOpen(request);
}

std::vector<std::string> selectionParts(const std::string& fileName) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        // For the last part nul is npos, so substr takes the rest and the loop returns.
        const std::size_t nul = fileName.find('\0', from);
        parts.push_back(fileName.substr(from, nul - from));
        if (nul == std::string::npos)
            return parts;
        from = nul + 1;
    }
}

std::string chosenPath(const std::string& folder, const std::string& name) {
    return NormalizePath(folder + os::kSeparator + name);
}

}  // namespace corvina::app
