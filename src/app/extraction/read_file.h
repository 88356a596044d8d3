#pragma once

#include <memory>
#include <string>

#include "search/file_search.h"

namespace corvina::app {

// Opens a file to be searched for `markers`, read as text in the encoding
// their choice decides for it, CR and LF kept, as corvina-extract reads its
// standard input. A failing step is shown as the standard error report and
// reading goes on with the next step. Gives nothing when there is nothing to
// search: the file is empty or could not be opened. The search then reads
// the file front to back through one buffer (the read loop, lines 114 to
// 120), a block at a time through `read`. `path` is the operating system's
// string (see view.h).
std::unique_ptr<FileSearch> ReadFileToStringFSO(const std::string& path,
                                                const SearchMarkers& markers, ReadFunction read);

// The end of that reading, once the search is through: a read that failed
// partway is reported (line 114; what was read before it was searched) and
// the file is closed (line 122).
void closeReadFile(const std::string& path, std::unique_ptr<FileSearch>& search);

}  // namespace corvina::app
