#pragma once
// The open dialog as "Add Files" and "Load List Of Files From Text File"
// both show it: several files at once, every file shown, a selection of at
// most 30000 characters.

#include "platform/dialogs.h"

class QWidget;

platform::OpenDialogResult showAddFilesDialog(QWidget* parent);
