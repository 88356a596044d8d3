#pragma once

#include <QString>
#include <optional>

#include "file_search.h"

class QWidget;

// Reads a whole file as text in the encoding `choice` decides for it, CR and
// LF kept, as corvina-extract reads its standard input. A failing step is
// shown as the standard error report and reading goes on with the next
// step; a read that fails partway keeps what was read. Gives nothing when
// there is nothing to search: the file is empty or could not be read.
std::optional<corvina::SourceText> ReadFileToStringFSO(QWidget* window, const QString& path,
                                                       const corvina::EncodingChoice& choice);
