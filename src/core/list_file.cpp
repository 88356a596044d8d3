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

void appendPieces(std::string_view line, std::vector<std::string>& items) {
    for (;;) {
        std::size_t lf = line.find('\n');
        if (lf == std::string_view::npos)
            break;
        items.emplace_back(line.substr(0, lf));
        line.remove_prefix(lf + 1);
    }
    items.emplace_back(line);
}

}  // namespace

std::vector<std::string> splitListItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t cr = text.find('\r', pos);
        std::size_t end = cr == std::string_view::npos ? text.size() : cr;
        appendPieces(text.substr(pos, end - pos), items);
        pos = end + 1;
        if (cr != std::string_view::npos && pos < text.size() && text[pos] == '\n')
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
