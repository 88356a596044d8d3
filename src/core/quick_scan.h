#pragma once
// Finding the first start text of a large file before it is kept. The file
// is mapped and searched in place: the kernel maps cached pages in batches,
// which costs less than copying them out through a buffer. Plain reads
// through one small buffer remain for files that cannot be mapped. A file
// with no start text at all, the usual case when many files are searched,
// then costs no memory of the program's own.

#include <cstddef>
#include <optional>

#include "folded_finder.h"
#include "mapped_file.h"

namespace corvina {

// Offset of the first occurrence of the needle in the regular file open on
// `fd`, or FoldedFinder::npos. Throws std::system_error when a read fails.
std::size_t findFirstInFile(int fd, const FoldedFinder& needle);

struct FoundFile {
    MappedFile file;
    std::size_t firstAt;  // where the first needle begins
};
// The whole file open on `fd` when it holds the needle at all; nullopt when
// it does not. Small files are simply read; large ones are scanned by plain
// reads first and mapped only when the needle turns up.
std::optional<FoundFile> readIfItHolds(int fd, const FoldedFinder& needle);

}  // namespace corvina
