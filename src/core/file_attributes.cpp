/*
 * Maps what stat reports for a path to attribute bit flags, and answers simple questions about
 * paths and names. fileAttributes uses lstat so that a symbolic link gets ReparsePoint, then adds
 * the flags of the file it leads to through targetAttributes. A base name starting with a dot adds
 * Hidden.
 */
#include "file_attributes.h"

#include <sys/stat.h>

namespace corvina {

namespace {

unsigned targetAttributes(const struct stat& info) {
    unsigned attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= Directory;
    if (S_ISREG(info.st_mode))
        attributes |= Archive;
    // ReadOnly is set only when no write bit is set for user, group or others: mode 0444
    // qualifies, 0644 does not.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= ReadOnly;
    return attributes;
}

}  // namespace

std::string_view baseName(std::string_view path) {
    // Trailing slashes go, but a lone slash stays: "a/b//" gives "b", and "/" gives "/".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<unsigned> fileAttributes(const std::string& path) {
    struct stat info {};
    // An empty path or a failed lstat gives nullopt, never a zero set of flags.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    unsigned attributes = 0;
    if (S_ISLNK(info.st_mode)) {
        attributes |= ReparsePoint;
        // A link carries what it leads to; a dangling one only its own mark.
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0)
            attributes |= targetAttributes(target);
    } else {
        attributes |= targetAttributes(info);
    }
    if (baseName(path).starts_with('.'))
        attributes |= Hidden;
    return attributes;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a directory counts as a folder here.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanOpenFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool HasUnsafeChars(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto byte = static_cast<unsigned char>(name[i]);
        // Bytes below 32, and 127, are the first set of control characters and DEL.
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
