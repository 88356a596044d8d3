#pragma once

#include <QString>

#include "mapped_file.h"

class QWidget;

// Reads a whole file as bytes of the code page, CR and LF kept. A failing
// step is shown as the standard error report and reading goes on with the
// next step, so the caller always gets a text (empty when nothing could be
// read).
corvina::MappedFile ReadFileToStringFSO(QWidget* window, const QString& path);
