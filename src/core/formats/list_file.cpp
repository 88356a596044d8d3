#include "formats/list_file.h"

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "files/mapped_file.h"
#include "text/text_encoding.h"

namespace corvina {

namespace {

// A list without a byte-order mark holds the paths' own bytes, as `find`
// writes them: each line is taken byte for byte, so one name in Latin-1
// among UTF-8 ones stays itself and leaves the others alone (reading the
// whole list in one code page would change every name that is not ASCII).
// A list with a mark was saved as text by an editor: UTF-16 or UTF-8, read
// as such, its names given as UTF-8.
std::string listText(std::string bytes) {
    const std::optional<FileEncoding> marked = EncodingChoice::automatic().byMark(bytes);
    if (!marked)
        return bytes;
    return decodeToUtf8(bytes, *marked);
}

bool utf16Marked(std::string_view bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                 (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

// Watches the bytes as they come for a NUL character: a NUL byte, or in a
// UTF-16 list (one with its mark) a NUL unit. Each byte is looked at once.
class NulWatch {
  public:
    // `ended`: no more bytes will come.
    bool found(std::string_view bytes, bool ended) {
        if (!decided_) {
            if (bytes.size() < 2 && !ended)
                return false;  // the mark may still come
            decided_ = true;
            utf16_ = utf16Marked(bytes);
            next_ = utf16_ ? 2 : 0;
        }
        if (!utf16_) {
            const bool hit = bytes.find('\0', next_) != std::string_view::npos;
            next_ = bytes.size();
            return hit;
        }
        for (; next_ + 1 < bytes.size(); next_ += 2) {
            if (bytes[next_] == '\0' && bytes[next_ + 1] == '\0')
                return true;
        }
        return false;
    }

  private:
    bool decided_ = false;
    bool utf16_ = false;
    std::size_t next_ = 0;
};

// Where the last whole line of `bytes` ends: a line cut off by a failed read
// would name a file that nobody listed.
std::size_t wholeLinesEnd(std::string_view bytes) {
    if (!utf16Marked(bytes)) {
        const std::size_t last = bytes.find_last_of("\r\n");
        return last == std::string_view::npos ? 0 : last + 1;
    }
    const bool little = bytes[0] == '\xFF';
    for (std::size_t unit = (bytes.size() & ~std::size_t{1}); unit >= 4; unit -= 2) {
        const char low = bytes[unit - (little ? 2 : 1)];
        const char high = bytes[unit - (little ? 1 : 2)];
        if (high == '\0' && (low == '\r' || low == '\n'))
            return unit;
    }
    return 0;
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

ListText readListText(os::Handle fd, ReadFunction read) {
    ListText list;
    std::string bytes;
    NulWatch nul;
    char block[1 << 16];
    for (;;) {
        const std::int64_t got = readSome(read, fd, block, sizeof block);
        if (got == 0)
            break;
        if (got < 0) {
            list.error = errno;
            bytes.resize(wholeLinesEnd(bytes));
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
        if (nul.found(bytes, false)) {
            list.holdsNul = true;
            return list;
        }
    }
    if (nul.found(bytes, true)) {
        list.holdsNul = true;
        return list;
    }
    list.text = listText(std::move(bytes));
    return list;
}

ListText readListText(const std::string& path, ReadFunction read) {
    try {
        Descriptor fd = openForReading(path);
        return readListText(fd.get(), read);
    } catch (const std::system_error& e) {
        failWith(e.code().value(), path);
    }
}

ListText readRegularListFile(const std::string& path, ReadFunction read) {
    // Asked before the open too: opening some devices does something.
    os::FileInfo info;
    if (!os::pathInfo(path, info))
        failWith(errno, path);
    if (info.kind == os::Kind::File) {
        // Opened without waiting, so that a pipe put in the file's place
        // meanwhile is refused below rather than waited on.
        Descriptor fd(os::openForReading(path, os::OpenWait::No));
        if (fd.get() == os::kNoHandle || !os::handleInfo(fd.get(), info))
            failWith(errno, path);
        if (info.kind == os::Kind::File)
            return readListText(fd.get(), read);
    }
    if (info.kind == os::Kind::Folder)
        failWith(EISDIR, path);
    throw std::runtime_error(path + ": Not a regular file");
}

std::vector<std::string> loadListFile(const std::string& path) {
    ListText list = readListText(path);
    if (list.holdsNul)
        throw std::runtime_error(path + ": " + std::string(kHoldsNulReason));
    if (list.error != 0)
        failWith(list.error, path);
    return splitListItems(list.text);
}

}  // namespace corvina
