#pragma once
// List files: a text file that names one input file per line, as people
// make them by hand, with a spreadsheet or with `find > list.txt`.

#include <string>
#include <string_view>
#include <vector>

namespace corvina {

// The items of a list file's text, one per line. A line ends at CR LF, CR
// or LF, so lists from any system load alike. Nothing is trimmed or
// skipped: a blank line is an empty item. The line ending at the very end
// of the text ends the last line and starts no item of its own, so
// `find ... > list.txt` (whose every line ends in LF) lists no empty name;
// an empty text gives no item. Items are native path bytes (UTF-8).
std::vector<std::string> splitListItems(std::string_view text);

// The text of a list file, read whole, as UTF-8: a byte-order mark says
// UTF-8 or UTF-16; without one, valid UTF-8 is taken as it is and anything
// else is read as windows-1252. Throws std::system_error naming the
// path when the file cannot be read. Every list file is read through here,
// so what the text is made of is decided in one place.
std::string readListText(const std::string& path);
// The same for an open descriptor (standard input), read to its end.
std::string readListText(int fd);

// Both in one: the items of the list file at `path`.
std::vector<std::string> loadListFile(const std::string& path);

}  // namespace corvina
