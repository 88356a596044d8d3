#pragma once
// List files: a text file that names one input file per line, as people
// make them by hand, with a spreadsheet or with `find > list.txt`.

#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "files/mapped_file.h"

namespace corvina {

// The items of a list file's text, one per line. A line ends at CR LF, CR
// or LF, so lists from any system load alike. Nothing is trimmed or
// skipped: a blank line is an empty item. The line ending at the very end
// of the text ends the last line and starts no item of its own, so
// `find ... > list.txt` (whose every line ends in LF) lists no empty name;
// an empty text gives no item. Items are native path bytes.
std::vector<std::string> splitListItems(std::string_view text);

// What was read of a list file. With a byte-order mark, the UTF-8 or UTF-16
// text it marks, as UTF-8; without one, the bytes as they are, since each
// line names a path and a path is bytes. Every list file is read through here, so
// what the text is made of is decided in one place.
struct ListText {
    std::string text;
    // A read that failed partway: the system's error number. `text` then
    // holds the whole lines read before the failure, and no part of a line.
    int error = 0;
    // The file holds a NUL character, which no path can hold: it is no list
    // of names (a file from `find -print0`, or not text at all). Reading
    // stopped there, so an endless source such as /dev/zero ends at once;
    // `text` is empty.
    bool holdsNul = false;
};

// Why a list that holds a NUL is refused, as the reports say it.
inline constexpr std::string_view kHoldsNulReason =
    "holds NUL bytes, so it is not a list of file names (one per line)";

// Reads the list open on `fd` (a file, a pipe, standard input) to its end,
// a block at a time through `read`.
ListText readListText(os::Handle fd, ReadFunction read = os::read);
// The same for the file at `path`, whatever it is: a pipe or a process
// substitution (`--files-from <(find ...)`) is read as it comes. Throws
// std::system_error naming the path when it cannot be opened.
ListText readListText(const std::string& path, ReadFunction read = os::read);
// The same, but only for a regular file: anything else (a pipe that would
// wait for a writer, a device that never ends, a socket, a folder) is
// refused at once with std::runtime_error "PATH: Not a regular file" (a
// folder: std::system_error "PATH: Is a directory"), before a byte is read.
ListText readRegularListFile(const std::string& path, ReadFunction read = os::read);

// The items of the list file at `path`. Throws std::system_error naming the
// path when it cannot be read, std::runtime_error when it holds a NUL.
std::vector<std::string> loadListFile(const std::string& path);

}  // namespace corvina
