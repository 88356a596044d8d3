#pragma once
// The file questions the folder scan asks, answered the way the scan
// expects them on every platform.
//
// How this maps onto Linux (the one place that says it; the window's
// platform layer and corvina-extract both use these answers):
//   - Attributes keep the values the scan rules are written in: read-only
//     1, hidden 2, system 4, directory 16, archive 32, reparse point 1024.
//       directory 16     the entry (after following links) is a folder;
//       hidden 2         the name begins with ".";
//       read-only 1      no write permission bit at all (as `chmod a-w`
//                        leaves it);
//       archive 32       every regular file;
//       reparse 1024     a symbolic link;
//       system 4         never, so no folder is hidden-and-system and every
//                        folder qualifies for the scan.
//     A writable dot-file is therefore 34 (hidden and archive), which the
//     scan skips as it skips such files everywhere.
//   - CanOpenFile: the path names a regular file (after following links).
//     Folders, dangling links, and FIFOs, sockets and devices are refused:
//     reading a FIFO waits for a writer that may never come.
//   - The path limit is the platform's own (PATH_MAX bytes); a name longer
//     than NAME_MAX cannot exist.
//   - Names are native bytes (UTF-8 as a rule). No name is refused for
//     characters outside a code page; HasUnsafeChars refuses control
//     characters only, and "?" is an ordinary character.
//   - Wildcards match without regard to letter case ("txt" finds "A.TXT"),
//     and "*.*" matches every name, also one without a dot.

#include <optional>
#include <string>
#include <string_view>

namespace corvina {

enum Attribute : unsigned {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    Directory = 16,
    Archive = 32,
    ReparsePoint = 1024,
};

// The attributes of the entry at `path`, or nothing when they cannot be
// read (a missing path, a bad name).
std::optional<unsigned> fileAttributes(const std::string& path);

// True when the modification time of the named file or folder can be read;
// false on any error, an empty path included.
bool FileExists(const std::string& path);

// True when the path names a folder; false on any error.
bool IsFolder(const std::string& path);

// True when the path names a file that can be read (see above); never
// fails.
bool CanOpenFile(const std::string& path);

// True when the name holds a control character: a code point below 32 or
// from 127 to 159. Bytes that are not UTF-8 are taken as they are.
bool HasUnsafeChars(std::string_view name);

// The last component of a path, without trailing separators.
std::string_view baseName(std::string_view path);

}  // namespace corvina
