#pragma once
// List files: a text file that names one input file per line, as people
// make them by hand, with a spreadsheet or with `find > list.txt`.

#include <string>
#include <string_view>
#include <vector>

namespace corvina {

// The items of a list file's text. A line ends at CR or at CR LF; each line
// is then split at every lone LF, so files with LF endings load one item
// per line too. Nothing is trimmed or skipped: a blank line is an empty
// item. A final CR LF gives no extra item; a final lone LF gives one empty
// item; an empty text gives none. Items are native path bytes.
std::vector<std::string> splitListItems(std::string_view text);

// The text of a list file, read whole: with a byte-order mark, the UTF-8 or
// UTF-16 text it marks, as UTF-8; without one, the bytes as they are, since
// each line names a path and a path is bytes. Throws std::system_error naming the
// path when the file cannot be read. Every list file is read through here,
// so what the text is made of is decided in one place.
std::string readListText(const std::string& path);
// The same for an open descriptor (standard input), read to its end.
std::string readListText(int fd);

// Both in one: the items of the list file at `path`.
std::vector<std::string> loadListFile(const std::string& path);

}  // namespace corvina
