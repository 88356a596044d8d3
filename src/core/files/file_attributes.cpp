/*
 * Answers the scan's questions about one path from the system's file information: fileAttributes
 * builds the attribute mask from linkInfo, adding the link and hidden marks to what
 * targetAttributes gives, while the three yes-or-no checks ask pathInfo and test the kind. An
 * empty path answers false or nothing without asking. HasUnsafeChars and baseName work on the name
 * alone.
 */
#include "files/file_attributes.h"

#include "files.h"

namespace corvina {

namespace {

// A missing kind gives 0; a read-only regular file gives ReadOnly | Archive, 1 + 32 = 33.
unsigned targetAttributes(const os::FileInfo& info) {
    unsigned attributes = 0;
    if (info.kind == os::Kind::Folder)
        attributes |= Directory;
    if (info.kind == os::Kind::File)
        attributes |= Archive;
    if (info.readOnly && info.kind != os::Kind::Missing)
        attributes |= ReadOnly;
    return attributes;
}

}  // namespace

std::string_view baseName(std::string_view path) {
    path = os::withoutTrailingSeparators(path);
    std::size_t slash = path.size();
    // Walks back to the last separator: "a/b/" trims to "a/b", stops at index 2 and gives "b";
    // without a separator the whole path is returned.
    while (slash > 0 && !os::isSeparator(path[slash - 1]))
        --slash;
    return path.substr(slash);
}

std::optional<unsigned> fileAttributes(const std::string& path) {
    os::FileInfo info;
    if (path.empty() || !os::linkInfo(path, info))
        return std::nullopt;
    // A link carries what it leads to; a dangling one only its own mark.
    unsigned attributes = targetAttributes(info);
    if (info.link)
        attributes |= ReparsePoint;
    if (info.hidden)
        attributes |= Hidden;
    return attributes;
}

bool FileExists(const std::string& path) {
    os::FileInfo info;
    return !path.empty() && os::pathInfo(path, info) && info.kind != os::Kind::Missing;
}

bool IsFolder(const std::string& path) {
    os::FileInfo info;
    return !path.empty() && os::pathInfo(path, info) && info.kind == os::Kind::Folder;
}

bool CanOpenFile(const std::string& path) {
    os::FileInfo info;
    return !path.empty() && os::pathInfo(path, info) && info.kind == os::Kind::File;
}

bool HasUnsafeChars(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 32 || byte == 127)
            return true;
        // U+0080 to U+009F, the second set of control characters, is C2 80
        // to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < name.size()) {
            auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

}  // namespace corvina
