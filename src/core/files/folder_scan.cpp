#include "files/folder_scan.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "files/file_attributes.h"
#include "files/mapped_file.h"
#include "files/normalize_path.h"
#include "folders.h"

namespace corvina {

namespace {

// The longest folder path the walk goes below (Linux's PATH_MAX); the files
// of a longer one are still tried by name, but it is not walked.
constexpr std::size_t kLongestFolder = 4096;

// The errors after which a folder is simply left out: it may not be read,
// or it is gone.
bool leavesFolderOut(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
}

void yieldTo(const ScanHooks& hooks) {
    if (hooks.yield)
        hooks.yield();
}

void fail(const std::function<void(const std::system_error&)>& handler, int error,
          const std::string& path) {
    std::system_error failure(os::errorCode(error), path);
    if (!handler)
        throw failure;
    handler(failure);
}

unsigned char foldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Bytes that continue a UTF-8 sequence, so "?" takes a whole character.
bool continues(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool matchFrom(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            ++n;
            while (n < name.size() && continues(static_cast<unsigned char>(name[n])))
                ++n;
        } else if (p < pattern.size() && foldAscii(static_cast<unsigned char>(pattern[p])) ==
                                             foldAscii(static_cast<unsigned char>(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// What a listing knows of one entry without asking again.
struct Entry {
    std::string_view name;
    bool openable = false;
    unsigned attributes = 0;
};

// Lists the files of `folder` matching `pattern`, handing each openable one
// to `take`. Returns 0, or the error that stopped the listing.
// What the listing of `folder` says of the entry: a plain file with a
// plain name is openable, and cannot be hidden-and-archive, so nothing more
// is asked of it; anything else is asked by its path.
Entry judge(const os::FolderEntry& found, const std::string& folder) {
    Entry entry{found.name};
    if (found.kind == os::EntryKind::File && !found.hidden) {
        entry.openable = true;
        entry.attributes = Archive;
        return entry;
    }
    std::string path = folder;
    if (path.empty() || !os::isSeparator(path.back()))
        path += os::kSeparator;
    path += found.name;
    entry.openable = CanOpenFile(path);
    entry.attributes = fileAttributes(path).value_or(0);
    return entry;
}

// Lists the files of `folder` matching `pattern`, handing each openable one
// to `take`. Returns 0, or the error that stopped the listing.
template <class Take>
int listEntries(const std::string& folder, const std::string& pattern, Take&& take) {
    os::FolderReading reading;
    if (!reading.start(folder))
        return leavesFolderOut(errno) ? 0 : errno;
    os::FolderEntry found;
    while (reading.next(found)) {
        if (found.kind == os::EntryKind::Folder || !matchesWildcard(pattern, found.name))
            continue;
        const Entry entry = judge(found, folder);
        if (entry.openable)
            take(entry);
    }
    return errno;
}

// A folder as the system knows it, the same by every path and link.
struct FolderId {
    std::uint64_t volume;
    std::uint64_t index;
    auto operator<=>(const FolderId&) const = default;
};

// May name a folder: the listing says so, or cannot tell without asking.
bool mayBeFolder(os::EntryKind kind) {
    return kind == os::EntryKind::Folder || kind == os::EntryKind::Link ||
           kind == os::EntryKind::Unknown;
}

// The entry leads to a folder not seen before, by a name the walk takes.
bool newFolder(os::FolderReading& reading, const os::FolderEntry& found, std::set<FolderId>& seen,
               bool& isFolder) {
    os::FileInfo info;
    isFolder = mayBeFolder(found.kind) && reading.entryInfo(found.name, info) &&
               info.kind == os::Kind::Folder;
    return isFolder && !HasUnsafeChars(found.name) && seen.insert({info.volume, info.index}).second;
}

void see(const std::string& folder, std::set<FolderId>& seen) {
    os::FileInfo info;
    if (os::pathInfo(folder, info))
        seen.insert({info.volume, info.index});
}

// The walk of one level: the sub-folders of `folder` not seen before are
// appended to `found`. Returns 0 or the error that stopped the reading.
int readSubFolders(const std::string& folder, std::vector<std::string>& found,
                   std::set<FolderId>& seen, const ScanHooks& hooks) {
    os::FolderReading reading;
    if (!reading.start(folder))
        return errno;
    os::FolderEntry entry;
    while (reading.next(entry)) {
        os::FileInfo info;
        if (!mayBeFolder(entry.kind) || !reading.entryInfo(entry.name, info) ||
            info.kind != os::Kind::Folder)
            continue;
        yieldTo(hooks);
        if (HasUnsafeChars(entry.name) || !seen.insert({info.volume, info.index}).second)
            continue;
        found.push_back(folder + std::string(entry.name) + os::kSeparator);
    }
    return errno;
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (matchFrom(pattern, name))
        return true;
    // As on the system these rules come from, "*.*" and "name.*" also take
    // names without a dot.
    if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
        return matchFrom(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::string extensionPattern(std::string_view typed) {
    if (typed.find_first_not_of("*.") == std::string_view::npos)
        return "*.*";
    // The dot, or the star and dot, that people type before an extension.
    for (;;) {
        if (typed.starts_with('.'))
            typed.remove_prefix(1);
        else if (typed.starts_with("*."))
            typed.remove_prefix(2);
        else
            break;
    }
    return "*." + std::string(typed);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    int error = listEntries(folder, pattern, [&](const Entry& e) { names.emplace_back(e.name); });
    if (error != 0)
        fail(nullptr, error, folder);
    return names;
}

void GetSubDirectories2016(std::vector<std::string>& folders, bool recursive,
                           const ScanHooks& hooks) {
    std::set<FolderId> seen;
    for (const std::string& folder : folders)
        see(folder, seen);
    std::vector<std::string> level = std::move(folders);
    folders.clear();
    for (bool first = true; !level.empty(); first = false) {
        std::vector<std::string> below;
        for (std::string& folder : level) {
            if (!first)
                yieldTo(hooks);  // one collected folder
            bool keep = true;
            if (IsFolder(folder) && folder.size() < kLongestFolder && (first || recursive)) {
                yieldTo(hooks);
                int error = readSubFolders(folder, below, seen, hooks);
                if (leavesFolderOut(error)) {
                    keep = false;
                    if (hooks.folderLeftOut)
                        hooks.folderLeftOut(
                            std::system_error(os::errorCode(error), NormalizePath(folder)));
                } else if (error != 0)
                    fail(hooks.folderFailed, error, folder);
            }
            if (keep)
                folders.push_back(std::move(folder));
        }
        if (!first && !recursive)
            break;
        level = std::move(below);
    }
}

namespace {

// The files the scan takes: no "~" names, and not hidden-and-archive.
bool scanTakes(const Entry& e) {
    return !e.name.starts_with('~') && e.attributes != (Hidden | Archive);
}

// The files of one folder of the walk (`entry` without its trailing
// separator).
void listFolder(const std::string& entry, const std::string& pattern,
                const std::function<void(std::string path)>& add, const ScanHooks& hooks) {
    int error = listEntries(entry, pattern, [&](const Entry& e) {
        if (scanTakes(e))
            add(NormalizePath(entry + os::kSeparator + std::string(e.name)));
    });
    if (error != 0)
        fail(hooks.listingFailed, error, entry);
}

// Folders the walk holds open for their files at most: a quarter of the
// descriptors the process may have, and no more than 256, so that a tree
// of folders with a file or two each does not use them up.
int mostFoldersHeld() {
    static const int most = static_cast<int>(std::min<std::uint64_t>(256, os::mostOpenFiles() / 4));
    return most;
}
std::atomic<int> foldersHeld{0};

struct HeldFolder {
    explicit HeldFolder(os::Handle fd) : descriptor(fd) { ++foldersHeld; }
    ~HeldFolder() { --foldersHeld; }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    Descriptor descriptor;
};

// What one reading of a folder gives the one-pass walk.
struct Reading {
    std::vector<WalkedFile> files;
    int error = 0;
};

// Reads `folder` (ending in its separator) once: its sub-folders not seen
// before go to the end of `queue`, as readSubFolders puts them, and its
// files are judged as listEntries judges them.
Reading readFolderOnce(const std::string& folder, const std::string& listed,
                       const std::string& pattern, std::vector<std::string>& queue,
                       std::set<FolderId>& seen, os::FolderReading& reader) {
    Reading reading;
    if (!reader.start(folder)) {
        reading.error = errno;
        return reading;
    }
    os::FolderEntry found;
    while (reader.next(found)) {
        bool isFolder = false;
        if (newFolder(reader, found, seen, isFolder))
            queue.push_back(folder + std::string(found.name) + os::kSeparator);
        // A folder is never a file to list.
        if (isFolder || found.kind == os::EntryKind::Folder ||
            !matchesWildcard(pattern, found.name))
            continue;
        const Entry entry = judge(found, listed);
        if (entry.openable && scanTakes(entry)) {
            WalkedFile walked;
            walked.path = NormalizePath(listed + os::kSeparator + std::string(found.name));
            walked.name = found.name;
            reading.files.push_back(std::move(walked));
        }
    }
    reading.error = errno;
    if (!reading.files.empty() && foldersHeld < mostFoldersHeld()) {
        const os::Handle kept = reader.keep();
        if (kept != os::kNoHandle) {
            auto held = std::make_shared<const HeldFolder>(kept);
            for (WalkedFile& walked : reading.files) {
                walked.folder = held->descriptor.get();
                walked.folderHold = held;
            }
        }
    }
    return reading;
}

// The chosen folder as the walk keeps it, ending in the system's separator.
// One the user ended with '/', which Windows takes as well, ends in '\'
// instead: its files are joined to it as to any other ("C:/data/" and
// "a.txt" give "C:/data\a.txt", not "C:/data/\a.txt").
std::string walkedFolder(std::string folder) {
    if (!folder.empty() && folder.back() != os::kSeparator && os::isSeparator(folder.back()))
        folder.back() = os::kSeparator;
    return folder + os::kSeparator;
}

}  // namespace

void scanFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(std::string path)>& add, const ScanHooks& hooks) {
    std::vector<std::string> folders{walkedFolder(folder)};
    GetSubDirectories2016(folders, true, hooks);
    for (std::string& entry : folders) {
        // Listing a large tree takes a while too: the window gets its turn
        // between folders as it does during the walk.
        yieldTo(hooks);
        entry.pop_back();  // the trailing separator
        listFolder(entry, pattern, add, hooks);
    }
}

void walkFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(WalkedFile found)>& add, const ScanHooks& hooks) {
    // Level order falls out of a queue: each folder's sub-folders join the
    // end as it is read, in the order the two-round walk lists them.
    std::vector<std::string> queue{walkedFolder(folder)};
    std::set<FolderId> seen;
    os::FolderReading reader;
    see(queue.front(), seen);
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const std::string here = std::move(queue[at]);
        const std::string listed = here.substr(0, here.size() - 1);
        if (here.size() >= kLongestFolder) {
            // Too long to walk below; its files are tried all the same.
            auto byPath = [&](std::string path) {
                WalkedFile found;
                found.path = std::move(path);
                add(std::move(found));
            };
            listFolder(listed, pattern, byPath, hooks);
            continue;
        }
        Reading reading = readFolderOnce(here, listed, pattern, queue, seen, reader);
        const int error = reading.error;
        if (error == ENOENT || error == ENOTDIR)
            continue;  // gone, or no folder: nothing to say, as the listing says nothing
        if (leavesFolderOut(error)) {
            if (hooks.folderLeftOut)
                hooks.folderLeftOut(std::system_error(os::errorCode(error), NormalizePath(here)));
            continue;
        }
        if (error != 0)
            fail(hooks.folderFailed, error, here);
        for (WalkedFile& found : reading.files)
            add(std::move(found));
        if (error != 0)
            fail(hooks.listingFailed, error, listed);
    }
}

}  // namespace corvina
