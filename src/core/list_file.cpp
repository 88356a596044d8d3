#include "list_file.h"

#include <cerrno>
#include <system_error>

#include "mapped_file.h"

namespace corvina {

namespace {

// Lines are native path bytes: taken as they are.
std::string listText(const MappedFile& file) {
    return std::string(file.text());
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
