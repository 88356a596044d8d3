#include "list_file.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include "mapped_file.h"
#include "text_encoding.h"

namespace corvina {

namespace {

// A list without a byte-order mark holds the paths' own bytes, as `find`
// writes them: each line is taken byte for byte, so one name in Latin-1
// among UTF-8 ones stays itself and leaves the others alone (reading the
// whole list in one code page would change every name that is not ASCII).
// A list with a mark was saved as text by an editor: UTF-16 or UTF-8, read
// as such, its names given as UTF-8.
std::string listText(const MappedFile& file) {
    const std::string_view bytes = file.text();
    const std::optional<FileEncoding> marked = EncodingChoice::automatic().byMark(bytes);
    if (!marked)
        return std::string(bytes);
    return decodeToUtf8(bytes, *marked);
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
