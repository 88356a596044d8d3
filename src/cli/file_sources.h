#pragma once
// The ordered file list of one run: FILE arguments as given, the items of
// each list file, the files of each scanned folder, in command-line order.

#include <string>
#include <vector>

#include "options.h"
#include "pipeline.h"

namespace corvina::cli {

// Puts every file to search, in order, and in its place an entry with a
// notice for each source that fails (a missing list file, a folder that
// may not be read); the rest goes on. Stops when `put` returns false.
// A folder's files are those of any of `extensions` (as --ext takes them;
// none: every file). List files are read through `read`.
void formFileList(const std::vector<Source>& sources, const std::vector<std::string>& extensions,
                  ReadFunction read, const Pipeline::Put& put);

// Where no shell expands wildcards in file arguments (Windows), expands
// them: "tree\*.html" stands for the files of tree that match, in the order
// the folder lists them, or for itself when none does (so that the error
// names it). Elsewhere leaves the sources as they are.
void expandFileArguments(Options& options);

}  // namespace corvina::cli
