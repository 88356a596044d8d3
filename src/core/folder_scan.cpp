#include "folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "file_attributes.h"
#include "mapped_file.h"
#include "normalize_path.h"

namespace corvina {

namespace {

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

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
    std::system_error failure(error, std::generic_category(), path);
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
template <class Take>
int listEntries(const std::string& folder, const std::string& pattern, Take&& take) {
    Folder dir(::opendir(folder.c_str()));
    if (!dir)
        return leavesFolderOut(errno) ? 0 : errno;
    for (;;) {
        errno = 0;
        dirent* d = ::readdir(dir.get());
        if (d == nullptr)
            return errno;
        Entry entry{d->d_name};
        if (d->d_type == DT_DIR || entry.name == "." || entry.name == "..")
            continue;
        if (!matchesWildcard(pattern, entry.name))
            continue;
        if (d->d_type == DT_REG && !entry.name.starts_with('.')) {
            // A plain file with a plain name: openable, and its attributes
            // cannot be hidden-and-archive, so nothing more to ask.
            entry.openable = true;
            entry.attributes = Archive;
        } else {
            std::string path = folder;
            if (path.empty() || path.back() != '/')
                path += '/';
            path += entry.name;
            entry.openable = CanOpenFile(path);
            entry.attributes = fileAttributes(path).value_or(0);
        }
        if (entry.openable)
            take(entry);
    }
}

struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

// The walk of one level: the sub-folders of `folder` not seen before are
// appended to `found`. Returns 0 or the error that stopped the reading.
int readSubFolders(const std::string& folder, std::vector<std::string>& found,
                   std::set<FolderId>& seen, const ScanHooks& hooks) {
    Folder dir(::opendir(folder.c_str()));
    if (!dir)
        return errno;
    for (;;) {
        errno = 0;
        dirent* d = ::readdir(dir.get());
        if (d == nullptr)
            return errno;
        std::string_view name = d->d_name;
        if (name == "." || name == "..")
            continue;
        if (d->d_type != DT_DIR && d->d_type != DT_LNK && d->d_type != DT_UNKNOWN)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), d->d_name, &info, 0) != 0 || !S_ISDIR(info.st_mode))
            continue;
        yieldTo(hooks);
        if (HasUnsafeChars(name))
            continue;
        if (!seen.insert({info.st_dev, info.st_ino}).second)
            continue;
        found.push_back(folder + std::string(name) + '/');
    }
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
    for (const std::string& folder : folders) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0)
            seen.insert({info.st_dev, info.st_ino});
    }
    std::vector<std::string> level = std::move(folders);
    folders.clear();
    for (bool first = true; !level.empty(); first = false) {
        std::vector<std::string> below;
        for (std::string& folder : level) {
            if (!first)
                yieldTo(hooks);  // one collected folder
            bool keep = true;
            if (IsFolder(folder) && folder.size() < PATH_MAX && (first || recursive)) {
                yieldTo(hooks);
                int error = readSubFolders(folder, below, seen, hooks);
                if (leavesFolderOut(error)) {
                    keep = false;
                    if (hooks.folderLeftOut)
                        hooks.folderLeftOut(std::system_error(error, std::generic_category(),
                                                              NormalizePath(folder)));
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

// The files of one folder of the walk (`entry` without its trailing "/").
void listFolder(const std::string& entry, const std::string& pattern,
                const std::function<void(std::string path)>& add, const ScanHooks& hooks) {
    int error = listEntries(entry, pattern, [&](const Entry& e) {
        if (scanTakes(e))
            add(NormalizePath(entry + '/' + std::string(e.name)));
    });
    if (error != 0)
        fail(hooks.listingFailed, error, entry);
}

// Folders the walk holds open for their files at most: a quarter of the
// descriptors the process may have, and no more than 256, so that a tree
// of folders with a file or two each does not use them up.
int mostFoldersHeld() {
    static const int most = [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return 256;
        return static_cast<int>(std::min<rlim_t>(256, limit.rlim_cur / 4));
    }();
    return most;
}
std::atomic<int> foldersHeld{0};

struct HeldFolder {
    explicit HeldFolder(Descriptor fd) : descriptor(std::move(fd)) { ++foldersHeld; }
    ~HeldFolder() { --foldersHeld; }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    Descriptor descriptor;
};

// A folder's entries read straight from the system, through a buffer the
// walk keeps: no directory stream to set up and tear down for each of
// thousands of folders, and the folder's descriptor stays ours to keep.
class EntryReader {
  public:
    // Starts on a fresh folder.
    void start(int fd) {
        fd_ = fd;
        at_ = size_ = 0;
    }
    // The next entry; null at the end or on failure (`error` tells).
    const dirent64* next(int& error) {
        if (at_ >= size_) {
            const ssize_t got = ::getdents64(fd_, buffer_, sizeof buffer_);
            if (got <= 0) {
                error = got < 0 ? errno : 0;
                return nullptr;
            }
            size_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(buffer_ + at_);
        at_ += entry->d_reclen;
        return entry;
    }

  private:
    int fd_ = -1;
    std::size_t at_ = 0, size_ = 0;
    alignas(dirent64) char buffer_[32768];
};

// What one reading of a folder gives the one-pass walk.
struct Reading {
    std::vector<WalkedFile> files;
    int error = 0;
};

// Reads `folder` (ending in "/") once: its sub-folders not seen before go to
// the end of `queue`, as readSubFolders puts them, and its files are
// judged as listEntries judges them.
Reading readFolderOnce(const std::string& folder, const std::string& listed,
                       const std::string& pattern, std::vector<std::string>& queue,
                       std::set<FolderId>& seen, EntryReader& reader) {
    Reading reading;
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        reading.error = errno;
        return reading;
    }
    const std::string prefix = listed.empty() || listed.back() != '/' ? listed + '/' : listed;
    reader.start(fd.get());
    while (const dirent64* d = reader.next(reading.error)) {
        std::string_view name = d->d_name;
        if (name == "." || name == "..")
            continue;
        if (d->d_type == DT_DIR || d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(fd.get(), d->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) {
                // A folder is never a file to list.
                if (!HasUnsafeChars(name) && seen.insert({info.st_dev, info.st_ino}).second)
                    queue.push_back(folder + std::string(name) + '/');
                continue;
            }
        }
        if (d->d_type == DT_DIR || !matchesWildcard(pattern, name))
            continue;
        Entry entry{name};
        if (d->d_type == DT_REG && !name.starts_with('.')) {
            entry.openable = true;
            entry.attributes = Archive;
        } else {
            const std::string path = prefix + std::string(name);
            entry.openable = CanOpenFile(path);
            entry.attributes = fileAttributes(path).value_or(0);
        }
        if (entry.openable && scanTakes(entry)) {
            WalkedFile found;
            found.path = NormalizePath(listed + '/' + std::string(name));
            found.name = name;
            reading.files.push_back(std::move(found));
        }
    }
    if (!reading.files.empty() && foldersHeld < mostFoldersHeld()) {
        auto held = std::make_shared<const HeldFolder>(std::move(fd));
        for (WalkedFile& found : reading.files) {
            found.folderFd = held->descriptor.get();
            found.folderHold = held;
        }
    }
    return reading;
}

}  // namespace

void scanFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(std::string path)>& add, const ScanHooks& hooks) {
    std::vector<std::string> folders{folder + '/'};
    GetSubDirectories2016(folders, true, hooks);
    for (std::string& entry : folders) {
        // Listing a large tree takes a while too: the window gets its turn
        // between folders as it does during the walk.
        yieldTo(hooks);
        entry.pop_back();  // the trailing "/"
        listFolder(entry, pattern, add, hooks);
    }
}

void walkFolderTree(const std::string& folder, const std::string& pattern,
                    const std::function<void(WalkedFile found)>& add, const ScanHooks& hooks) {
    // Level order falls out of a queue: each folder's sub-folders join the
    // end as it is read, in the order the two-round walk lists them.
    std::vector<std::string> queue{folder + '/'};
    std::set<FolderId> seen;
    auto reader = std::make_unique<EntryReader>();
    if (struct stat info{}; ::stat(queue.front().c_str(), &info) == 0)
        seen.insert({info.st_dev, info.st_ino});
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const std::string here = std::move(queue[at]);
        const std::string listed = here.substr(0, here.size() - 1);
        if (here.size() >= PATH_MAX) {
            // Too long to walk below; its files are tried all the same.
            auto byPath = [&](std::string path) {
                WalkedFile found;
                found.path = std::move(path);
                add(std::move(found));
            };
            listFolder(listed, pattern, byPath, hooks);
            continue;
        }
        Reading reading = readFolderOnce(here, listed, pattern, queue, seen, *reader);
        const int error = reading.error;
        if (error == ENOENT || error == ENOTDIR)
            continue;  // gone, or no folder: nothing to say, as the listing says nothing
        if (leavesFolderOut(error)) {
            if (hooks.folderLeftOut)
                hooks.folderLeftOut(
                    std::system_error(error, std::generic_category(), NormalizePath(here)));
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
