#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "file_search.h"

class QWidget;

// Reads a whole file as text in the encoding `choice` decides for it, CR and
// LF kept, as corvina-extract reads it. A failing step is shown as the
// standard error report and reading goes on with the next step. Gives
// nothing when there is nothing to search: the file is empty, could not be
// read, or does not hold the start text `start` (as typed, UTF-8) at all; a
// large file is then only read through a small buffer, never kept.
std::optional<corvina::SourceText> ReadFileToStringFSO(QWidget* window, const QString& path,
                                                       const corvina::EncodingChoice& choice,
                                                       std::string_view start);
