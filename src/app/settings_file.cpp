// The settings file of a Linux desktop (see settings_store.h). A write holds
// a lock on the file and first reads what another running copy wrote
// meanwhile, so two copies never corrupt it and the last write of a key
// wins. A file of up to a quarter megabyte (any ordinary one) is replaced
// whole: a new file renamed over it, so a crash leaves the old or the new
// one. A larger file, or one whose folder, links, owner or attributes a
// replacement would not keep, is changed in place, so a keystroke costs
// about one line however large the file is.

#include "app/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "mapped_file.h"
#include "settings_text.h"

namespace corvina::app {

namespace {

using corvina::Descriptor;
using corvina::failWith;
using corvina::settings::Edit;
using corvina::settings::SectionIndex;

constexpr char kFile[] = "/Varnhold.ini";
constexpr char kSection[] = "Corvina";

// A file up to this size (settings files are a few hundred bytes) is
// replaced whole at every change: written and flushed to the disk well
// within a keystroke, and a crash then leaves either the old file or the new
// one.
constexpr std::uint64_t kReplaceWholeUpTo = std::uint64_t{256} << 10;
// In a larger file a change is written in place from the changed value to
// the end of the file. When that would mean rewriting more than this (the
// section stands before a megabyte of other lines, or of its own), the value
// is added as a line at the end instead, where it counts over the earlier
// one.
constexpr std::uint64_t kRewriteInPlaceUpTo = std::uint64_t{256} << 10;

// Which file, in which state: a file that still has these is still the file
// that was read.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{}, changed{};
};

Identity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameState(const Identity& a, const Identity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
}

// The file as last read or written. A read only asks the file system
// whether the file is still in that state, so the nine reads of start-up
// cost one pass over the file, however large it is.
struct Known {
    std::string path;
    bool present = false;
    Identity identity;
    SectionIndex index{kSection};
};

Known& known() {
    static Known file;
    return file;
}

void forgetAll(Known& file, const std::string& path, bool present) {
    file.path = path;
    file.present = present;
    file.identity = Identity{};
    file.index = SectionIndex(kSection);
}

// Waits for another running copy to finish its write. One that holds the
// lock for more than a second has stopped: the file is used all the same.
// A file system without locks is used without them.
void lockFile(int fd, int how) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::flock(fd, how | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return;
        ::usleep(10000);
    }
}

struct stat statOf(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno, path);
    if (S_ISDIR(info.st_mode))
        failWith(EISDIR, path);
    // A pipe would never end and a device is no place for settings.
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error(path + ": Not a regular file");
    return info;
}

void load(int fd, const std::string& path, Known& file) {
    const struct stat info = statOf(fd, path);
    corvina::MappedFile text;
    try {
        text = corvina::MappedFile::read(fd);
    } catch (const std::system_error& e) {
        failWith(e.code().value(), path);
    }
    forgetAll(file, path, true);
    file.identity = identityOf(info);
    corvina::settings::scan(text.text(), 0, false, file.index);
}

// The file brought up to date for reading.
const Known& current(const std::string& path) {
    Known& file = known();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            failWith(errno, path);
        forgetAll(file, path, false);
        return file;
    }
    if (file.present && file.path == path && sameState(file.identity, identityOf(info)))
        return file;
    // Read only: a read-only file or folder gives its values all the same.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT)
            failWith(errno, path);
        forgetAll(file, path, false);
        return file;
    }
    // A copy that is changing the file in place finishes first.
    lockFile(fd.get(), LOCK_SH);
    load(fd.get(), path, file);
    return file;
}

std::string readRange(int fd, std::uint64_t from, std::uint64_t count, const std::string& path) {
    std::string out(count, '\0');
    std::uint64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out.data() + done, count - done, off_t(from + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failWith(errno, path);
        if (got == 0)
            failWith(EIO, path);  // shorter than it was a moment ago
        done += std::uint64_t(got);
    }
    return out;
}

// 0, or the error number of the write that failed.
int writeAll(int fd, std::string_view bytes, std::uint64_t at) {
    std::uint64_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(at + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        done += std::uint64_t(put);
    }
    return 0;
}

// A file past the process's size limit would be cut short (and the process
// sent SIGXFSZ): refused before a byte is written.
void checkSizeLimit(std::uint64_t size, const std::string& path) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        failWith(EFBIG, path);
    }
}

// The path a replacement goes to: the file a link names, so that a link
// (a settings file kept with the user's other dotfiles) stays a link.
std::string target(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Opens the file for writing, created if need be, with the lock taken. A
// copy that replaced the file while this one waited has made a new file:
// that one is opened instead.
Descriptor openLocked(const std::string& path) {
    for (int attempt = 0;; ++attempt) {
        Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            failWith(errno, path);
        lockFile(fd.get(), LOCK_EX);
        struct stat held {
        }, named{};
        if (::fstat(fd.get(), &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
            (held.st_dev == named.st_dev && held.st_ino == named.st_ino) || attempt == 10) {
            return fd;
        }
    }
}

// A new file renamed over the old one loses what belongs to the old file:
// its other names (hard links), its owner when that is not us, its access
// lists and extended attributes.
bool replacementKeepsAll(int fd, const struct stat& info) {
    return info.st_nlink == 1 && info.st_uid == ::geteuid() && ::flistxattr(fd, nullptr, 0) <= 0;
}

// Writes the whole changed file under a temporary name beside it and renames
// it over the old one. False, with nothing changed, when that cannot be done
// without loss or the folder takes no new file (it is read-only): the change
// is then made in place.
bool replaceWhole(int fd, const struct stat& info, const std::string& path, Known& file,
                  const Edit& edit) {
    if (!replacementKeepsAll(fd, info))
        return false;
    const std::string text =
        corvina::settings::edited(readRange(fd, 0, file.index.size, path), edit);
    checkSizeLimit(text.size(), path);
    const std::string to = target(path);
    std::string temporary = to + ".XXXXXX";
    const Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0)
        return false;
    int error = writeAll(out.get(), text, 0);
    if (error == 0 && ::fchmod(out.get(), info.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && ::fdatasync(out.get()) != 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), to.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        failWith(error, path);
    }
    struct stat written {};
    ::fstat(out.get(), &written);
    forgetAll(file, path, true);
    file.identity = identityOf(written);
    corvina::settings::scan(text, 0, false, file.index);
    return true;
}

// Makes the edit in the file itself: the bytes from the edit on are written
// again, shifted. Room for a longer file is reserved first, so that a full
// disk refuses the write before anything is overwritten; a write that fails
// all the same puts the old bytes back. Once written the bytes are the
// system's to keep, whatever becomes of the program; they are not forced to
// the disk as a replacement is, since a power failure can cost at most this
// one change, not the file, and waiting for the disk at every keystroke
// would make typing stutter.
void changeInPlace(int fd, const std::string& path, Known& file, const Edit& edit) {
    const std::uint64_t size = file.index.size;
    const std::uint64_t newSize = edit.newSize(size);
    const std::uint64_t from = edit.rescanFrom;
    const std::string before = readRange(fd, from, size - from, path);
    const std::string after = corvina::settings::edited(
        before, Edit{edit.at - from, edit.removed, edit.inserted, 0, false});
    if (newSize > size) {
        checkSizeLimit(newSize, path);
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(size), off_t(newSize - size)) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS) {
            failWith(errno, path);
        }
    }
    const std::string_view changed = std::string_view(after).substr(edit.at - from);
    int error = writeAll(fd, changed, edit.at);
    if (error == 0 && newSize < size && ::ftruncate(fd, off_t(newSize)) != 0)
        error = errno;
    if (error != 0) {
        writeAll(fd, std::string_view(before).substr(edit.at - from), edit.at);
        [[maybe_unused]] const int kept = ::ftruncate(fd, off_t(size));
        forgetAll(file, path, false);
        failWith(error, path);
    }
    struct stat written {};
    ::fstat(fd, &written);
    file.identity = identityOf(written);
    corvina::settings::scan(after, from, edit.rescanInSection, file.index);
}

void store(const std::string& path, const std::string& key, const std::string& value) {
    std::error_code made;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, made);
    if (made)
        failWith(made.value(), folder.string());

    const Descriptor fd = openLocked(path);
    const struct stat info = statOf(fd.get(), path);
    Known& file = known();
    if (!(file.present && file.path == path && sameState(file.identity, identityOf(info))))
        load(fd.get(), path, file);

    Edit edit;
    if (!corvina::settings::editFor(file.index, key, value, edit))
        return;
    const std::uint64_t size = file.index.size;
    if (edit.newSize(size) <= kReplaceWholeUpTo && replaceWhole(fd.get(), info, path, file, edit))
        return;
    if (edit.newSize(size) > kReplaceWholeUpTo && size - edit.end() > kRewriteInPlaceUpTo)
        edit = corvina::settings::appendFor(file.index, key, value);
    changeInPlace(fd.get(), path, file, edit);
}

class SettingsFile : public SettingsStore {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    std::optional<std::string> read(const std::string& key) override {
        const Known& file = current(place());
        const auto it = file.index.values.find(key);
        if (it == file.index.values.end())
            return std::nullopt;
        return it->second.value;
    }

    bool write(const std::string& key, const std::string& value, std::string* why) override {
        try {
            store(place(), key, value);
            return true;
        } catch (const std::exception& e) {
            if (why != nullptr)
                *why = e.what();
            return false;
        }
    }

    // Without a path of its own, the place is looked up at every use: a test
    // moves it by setting XDG_CONFIG_HOME.
    std::string place() const override { return path_.empty() ? defaultSettingsPath() : path_; }

  private:
    std::string path_;
};

}  // namespace

std::string defaultSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + kFile;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config" + kFile;
}

std::unique_ptr<SettingsStore> settingsFile(const std::string& path) {
    return std::make_unique<SettingsFile>(path);
}

std::unique_ptr<SettingsStore> defaultSettingsStore() {
    return settingsFile(std::string());
}

}  // namespace corvina::app
