#pragma once
// The open dialog as "Add Files" and "Load List Of Files From Text File"
// both show it (several files at once, every file shown, a selection of at
// most 30000 characters), and its answer taken apart.

#include <string>
#include <vector>

#include "app/dialogs.h"

namespace corvina::app {

OpenDialogResult showAddFilesDialog();

// The parts of the dialog's answer between NUL characters: one path, or the
// folder and then each chosen name.
std::vector<std::string> selectionParts(const std::string& fileName);

// A chosen name in the chosen folder, cleaned (a root folder ends in a
// separator already).
std::string chosenPath(const std::string& folder, const std::string& name);

}  // namespace corvina::app
