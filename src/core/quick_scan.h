#pragma once
// Finding the first start text of a file by plain reads, before any mapping.
// Mapping a file costs a page fault per few pages even when they are cached;
// reading through one small buffer does not. A file with no start text at
// all, the usual case when many files are searched, is then done without
// being mapped.

#include <cstddef>

#include "folded_finder.h"

namespace corvina {

// Offset of the first occurrence of the needle in the regular file open on
// `fd`, or FoldedFinder::npos. Throws std::system_error when a read fails.
std::size_t findFirstInFile(int fd, const FoldedFinder& needle);

}  // namespace corvina
