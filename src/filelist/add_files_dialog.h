#pragma once
// The open dialog as "Add Files" and "Load List Of Files From Text File"
// both show it: several files at once, every file shown, a selection of at
// most 30000 characters.

#include <QString>

#include "app/dialogs.h"

// The dialog's answer (see app/dialogs.h), its paths as the window holds
// them (platform/file_system.h).
struct ChosenFiles {
    QString fileName;
    int error = 0;
};

ChosenFiles showAddFilesDialog();
