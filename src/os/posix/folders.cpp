// The POSIX side of folders.h: getdents64 into a buffer kept from folder to
// folder, with no directory stream to set up and tear down for each.

#include "folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace corvina::os {

// fd is the folder being read, or -1 when none. Records from getdents64 fill buffer[0, size), and
// `at` is the offset of the next unread record. The alignment lets records be read in place as
// dirent64.
struct FolderReading::State {
    int fd = -1;
    std::size_t at = 0, size = 0;
    alignas(dirent64) char buffer[32768];
};

FolderReading::FolderReading() : state_(std::make_unique<State>()) {}

FolderReading::~FolderReading() {
    if (state_->fd >= 0)
        ::close(state_->fd);
}

// Any previous folder is closed and the window emptied, so no record left over from it is
// returned. Returns false with errno set when the folder cannot be opened.
bool FolderReading::start(const std::string& folder) {
    if (state_->fd >= 0)
        ::close(state_->fd);
    state_->at = state_->size = 0;
    state_->fd = ::open(folder.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    return state_->fd >= 0;
}

namespace {

EntryKind kindOf(unsigned char type) {
    switch (type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
            return EntryKind::Link;
        case DT_UNKNOWN:
            return EntryKind::Unknown;
        default:
            return EntryKind::Other;
    }
}

}  // namespace

bool FolderReading::next(FolderEntry& entry) {
    State& s = *state_;
    for (;;) {
        if (s.at >= s.size) {
            // A reader with no folder behaves as if at the end. Setting errno to 0 at the end lets
            // callers tell the end apart from an error.
            const ssize_t got = s.fd < 0 ? 0 : ::getdents64(s.fd, s.buffer, sizeof s.buffer);
            if (got <= 0) {
                errno = got < 0 ? errno : 0;
                return false;
            }
            s.size = static_cast<std::size_t>(got);
            s.at = 0;
        }
        const auto* d = reinterpret_cast<const dirent64*>(s.buffer + s.at);
        // d_reclen steps over the whole record, padding included, to the next one.
        s.at += d->d_reclen;
        const std::string_view name = d->d_name;
        if (name == "." || name == "..")
            continue;
        entry.name = name;
        entry.kind = kindOf(d->d_type);
        entry.hidden = name.starts_with('.');
        return true;
    }
}

bool FolderReading::entryInfo(std::string_view name, FileInfo& info) {
    const std::string entry(name);
    return infoInFolder(state_->fd, entry, entry, info);
}

// The caller takes ownership of the descriptor. The reader forgets it, so its destructor will not
// close it.
Handle FolderReading::keep() {
    const int fd = state_->fd;
    state_->fd = -1;
    state_->at = state_->size = 0;
    return fd >= 0 ? fd : kNoHandle;
}

}  // namespace corvina::os
