#include "list_file.h"

#include <cerrno>
#include <system_error>

#include "mapped_file.h"
#include "text_encoding.h"

namespace corvina {

namespace {

// A list file is read by the rule that reads input files when nothing else
// is chosen: its byte-order mark, else UTF-8 when it is valid UTF-8 (the
// paths' own bytes, taken as they are), else windows-1252. A list saved by a
// Windows editor, in UTF-16 or in the ANSI code page, so names the files its
// writer saw.
std::string listText(const MappedFile& file) {
    const std::string_view bytes = file.text();
    const FileEncoding encoding = detectEncoding(bytes);
    if (encoding.kind == FileEncoding::Kind::Utf8 && encoding.markSize == 0)
        return std::string(bytes);
    return decodeToUtf8(bytes, encoding);
}

}  // namespace

std::vector<std::string> splitListItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            items.emplace_back(text.substr(pos));
            break;
        }
        items.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return items;
}

std::string readListText(const std::string& path) {
    try {
        return listText(MappedFile::open(path));
    } catch (const std::system_error& e) {
        failWith(e.code().value(), path);
    }
}

std::string readListText(int fd) {
    return listText(MappedFile::read(fd));
}

std::vector<std::string> loadListFile(const std::string& path) {
    return splitListItems(readListText(path));
}

}  // namespace corvina
