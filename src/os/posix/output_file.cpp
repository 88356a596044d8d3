#include "output_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvina::os {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
// A pipe or device that takes nothing for this long ends the save, rather
// than hold the window.
constexpr int kStalledMs = 10000;

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error(path + ": " + reason);
}

std::string describe(int error) {
    return std::strerror(error);
}

// The file a path names, links followed, so that a link stays a link and the
// file it points at gets the text. A path that names nothing (yet) stays
// as it is.
std::string followLinks(const std::string& native) {
    char resolved[PATH_MAX];
    if (::realpath(native.c_str(), resolved) != nullptr)
        return resolved;
    return native;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary folder, as the system's programs take it.
std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// True when the file carries an extended attribute a new file would not
// get: an access-control list among them. The security label is the
// folder's to give, and a new file gets it as well.
bool hasOwnAttributes(int fd) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return size < 0 && errno != ENOTSUP;  // unknown: keep to the safe side
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got < 0)
        return true;
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::string_view name(names.data() + at,
                                    (end == std::string::npos ? names.size() : end) - at);
        if (!name.empty() && name != "security.selinux")
            return true;
        at = end == std::string::npos ? names.size() : end + 1;
    }
    return false;
}

// The name of a file of this program's beside the target, in `folder`:
// hidden, and named after the target so that a user who finds it knows
// what it is (".old.txt.corvina-save").
std::string sideName(const std::string& folder, const std::string& target, const char* suffix) {
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::size_t room = NAME_MAX - 1 - std::strlen(suffix);
    return folder + "/." + base.substr(0, room) + suffix;
}

// Makes a new file of this program's at `name`, for reading and writing: its
// descriptor, or the error number, negated. One left there by a save that
// was killed is removed first; anything else in the way stays.
int createOwnFile(const std::string& name, int mode) {
    for (bool retried = false;; retried = true) {
        const int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || retried)
            return -errno;
        struct stat left {};
        if (::lstat(name.c_str(), &left) != 0 || !S_ISREG(left.st_mode) ||
            left.st_uid != ::geteuid())
            return -EEXIST;
        if (::unlink(name.c_str()) != 0 && errno != ENOENT)
            return -errno;
    }
}

// Writes all of `data` at `offset`: 0, or the error number.
int writeAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, std::min(size, kChunk), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? ENOSPC : errno;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return 0;
}

// Copies the text of `from` into `to`, both from their start, and makes
// `to` exactly as long: 0, or the error number. `copied`: how long it is.
int copyText(int from, int to, std::uint64_t& copied) {
    std::string block(kChunk, '\0');
    for (copied = 0;;) {
        const ssize_t n = ::pread(from, block.data(), block.size(), static_cast<off_t>(copied));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int error = writeAt(to, block.data(), static_cast<std::size_t>(n), copied))
            return error;
        copied += static_cast<std::uint64_t>(n);
    }
    if (::ftruncate(to, static_cast<off_t>(copied)) != 0 || ::fdatasync(to) != 0)
        return errno;
    return 0;
}

// The old text of a file written over in place, copied aside until the new
// text is complete. Killed meanwhile, the program leaves the copy where the
// user is told to look: beside the file, or in the temporary folder.
class OldTextCopy {
  public:
    OldTextCopy() = default;
    ~OldTextCopy() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OldTextCopy(const OldTextCopy&) = delete;
    OldTextCopy& operator=(const OldTextCopy&) = delete;

    // Copies the text of `target`: 0, or the error number (of the copy beside
    // it, when neither place would take one).
    int make(const std::string& target) {
        const int old = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (old < 0)
            return errno;
        int firstError = 0;
        for (const std::string& folder : {folderOf(target), temporaryFolder()}) {
            const int error = makeIn(sideName(folder, target, ".corvina-backup"), old);
            if (error == 0)
                break;
            if (firstError == 0)
                firstError = error;
        }
        ::close(old);
        return fd_ >= 0 ? 0 : firstError;
    }

    // Writes the old text back over `fd`: true when it is all there again.
    bool putBack(int fd) const {
        std::uint64_t copied = 0;
        return copyText(fd_, fd, copied) == 0 && copied == size_;
    }
    std::uint64_t size() const { return size_; }
    const std::string& where() const { return path_; }
    void drop() {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
    }

  private:
    int makeIn(const std::string& name, int old) {
        const int fd = createOwnFile(name, 0600);
        if (fd < 0)
            return -fd;
        const int error = copyText(old, fd, size_);
        if (error != 0) {
            ::close(fd);
            ::unlink(name.c_str());
            return error;
        }
        fd_ = fd;
        path_ = name;
        return 0;
    }

    int fd_ = -1;
    std::string path_;
    std::uint64_t size_ = 0;
};

// True when the failure to reserve room for the new text means it would not
// fit; any other failure (a file system that cannot reserve) lets the
// writing go on, the old text being copied aside all the same.
bool noRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

}  // namespace

// The POSIX side: a descriptor of the target or of the temporary file.
class PosixWriter : public FileWriter {
  public:
    PosixWriter() = default;
    ~PosixWriter() override;
    PosixWriter(const PosixWriter&) = delete;
    PosixWriter& operator=(const PosixWriter&) = delete;

    void open(const std::string& path);
    bool isOpen() const override { return fd_ >= 0; }
    void write(std::string_view bytes) override;
    void commit() override;

  private:
    // How the text reaches the target.
    enum class Way { Replacing, Creating, InPlace, Device };

    void openTarget(const std::string& native);
    bool replaceWithTemporary(int targetFd);
    int createTemporary(int mode);
    void writeAll(const char* data, std::size_t size);
    void flush();
    [[noreturn]] void failWriting(int error);
    [[noreturn]] void failWriting(const std::string& reason);
    void drop();
    void commitInPlace();
    [[noreturn]] void failBeforeWriting(int error);

    std::string path_;       // as the user chose it, for the reports
    std::string target_;     // the file written (links followed)
    std::string temporary_;  // the file written meanwhile, when replacing or creating
    int fd_ = -1;
    Way way_ = Way::InPlace;
    bool failed_ = false;
    std::string buffer_;
};

PosixWriter::~PosixWriter() {
    drop();
}

void PosixWriter::drop() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

void PosixWriter::open(const std::string& path) {
    path_ = path;
    failed_ = false;
    buffer_.clear();
    openTarget(path);
}

void PosixWriter::openTarget(const std::string& native) {
    target_ = followLinks(native);
    struct stat link {};
    const bool danglingLink = ::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    // Opened without waiting, so that a pipe nobody reads is refused at once.
    const int fd = ::open(target_.c_str(),
                          O_WRONLY | O_NONBLOCK | O_CLOEXEC | (danglingLink ? O_CREAT : 0), 0666);
    if (fd < 0) {
        if (errno != ENOENT || danglingLink)
            fail(path_, describe(errno));
        // A new file bears its name only once it is complete.
        way_ = Way::Creating;
        const int made = createTemporary(0666);
        if (made < 0)
            fail(path_, describe(-made));
        fd_ = made;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fail(path_, describe(error));
    }
    if (!S_ISREG(info.st_mode)) {
        way_ = Way::Device;
        fd_ = fd;
        return;
    }
    // A file just made through a dangling link stays where the link points.
    bool replacing = false;
    try {
        replacing = !danglingLink && replaceWithTemporary(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (replacing) {
        ::close(fd);
        way_ = Way::Replacing;
        return;
    }
    // Written in place: the file stays the one its links, owner, access list
    // and attributes belong to. Its old text stays until the commit, so a
    // save stopped or killed before then leaves it as it was.
    way_ = Way::InPlace;
    fd_ = fd;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

// Sets up the temporary file when replacing the target loses nothing of it;
// false when the target is to be written in place.
bool PosixWriter::replaceWithTemporary(int targetFd) {
    struct stat info {};
    if (::fstat(targetFd, &info) != 0 || info.st_nlink != 1 || info.st_uid != ::geteuid() ||
        hasOwnAttributes(targetFd))
        return false;
    if (::access(folderOf(target_).c_str(), W_OK | X_OK) != 0)
        return false;
    // Not readable by others while it is written, whatever the old file's
    // mode; a folder that can be written but where no file can be made
    // (a full disk) is a failure, not a reason to write in place.
    const int temporary = createTemporary(0600);
    if (temporary < 0)
        fail(path_, describe(-temporary) + std::string(". The file was left as it was."));
    fd_ = temporary;
    struct stat made {};
    const bool same = ::fstat(fd_, &made) == 0 &&
                      (made.st_gid == info.st_gid || ::fchown(fd_, -1, info.st_gid) == 0) &&
                      ::fchmod(fd_, info.st_mode & 07777) == 0;
    if (!same)
        drop();
    return same;
}

// Makes the new file beside the target, named after it: its descriptor, or
// the error number, negated, when none can be made.
int PosixWriter::createTemporary(int mode) {
    const std::string name = sideName(folderOf(target_), target_, ".corvina-save");
    const int fd = createOwnFile(name, mode);
    if (fd >= 0)
        temporary_ = name;
    return fd;
}

void PosixWriter::write(std::string_view bytes) {
    if (fd_ < 0 || failed_)
        return;
    buffer_.append(bytes);
    if (buffer_.size() >= kChunk && way_ != Way::InPlace)
        flush();
}

void PosixWriter::flush() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

namespace {

// A pipe whose reader has gone raises SIGPIPE, which would end the
// program: while writing to a device it is held back, and one it raised is
// taken, so that the write fails with EPIPE instead.
class PipeSignalHeld {
  public:
    explicit PipeSignalHeld(bool hold) : hold_(hold) {
        if (!hold_)
            return;
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        if (!hold_)
            return;
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  private:
    bool hold_;
    bool pendingBefore_ = false;
    sigset_t pipe_{};
    sigset_t before_{};
};

}  // namespace

void PosixWriter::writeAll(const char* data, std::size_t size) {
    // A short write is tried again for the rest, so that a real failure
    // comes with the system's reason for it.
    while (size > 0) {
        ssize_t written = 0;
        int error = 0;
        {
            PipeSignalHeld held(way_ == Way::Device);
            written = ::write(fd_, data, size);
            error = errno;
        }
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written < 0 && error == EAGAIN) {
            pollfd ready{fd_, POLLOUT, 0};
            if (::poll(&ready, 1, kStalledMs) == 0)
                failWriting("Nothing took the text for " + std::to_string(kStalledMs / 1000) +
                            " seconds");
        } else if (written == 0 || error != EINTR) {
            failWriting(written == 0 ? ENOSPC : error);
        }
    }
}

void PosixWriter::failWriting(int error) {
    failWriting(describe(error));
}

void PosixWriter::failWriting(const std::string& reason) {
    failed_ = true;
    buffer_.clear();
    drop();
    switch (way_) {
        case Way::Replacing:
            fail(path_, reason + std::string(". The file was left as it was."));
        case Way::Creating:
            fail(path_, reason + std::string(". Nothing was saved."));
        case Way::InPlace:  // see commitInPlace()
        case Way::Device:
            break;
    }
    fail(path_, reason);
}

void PosixWriter::commit() {
    if (fd_ < 0 || failed_)
        return;
    if (way_ == Way::InPlace) {
        commitInPlace();
        return;
    }
    flush();
    if (!temporary_.empty() && ::fdatasync(fd_) != 0)
        failWriting(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        failWriting(errno);
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            failWriting(errno);
        temporary_.clear();
    }
}

void PosixWriter::failBeforeWriting(int error) {
    failed_ = true;
    buffer_.clear();
    drop();
    fail(path_, describe(error) + std::string(". The file was left as it was."));
}

// The whole text is ready in the buffer: the old one is copied aside, room
// is made for the new one, and it is written over the old one.
void PosixWriter::commitInPlace() {
    OldTextCopy copy;
    if (const int error = copy.make(target_))
        failBeforeWriting(error);
    const auto size = static_cast<off_t>(buffer_.size());
    int error = 0;
    if (size > 0) {
        do
            error = ::posix_fallocate(fd_, 0, size);
        while (error == EINTR);
    }
    if (noRoom(error)) {
        // Whatever was reserved goes again; the text was not touched.
        (void)!::ftruncate(fd_, static_cast<off_t>(copy.size()));
        copy.drop();
        failBeforeWriting(error);
    }
    error = writeAt(fd_, buffer_.data(), buffer_.size(), 0);
    if (error == 0 && ::ftruncate(fd_, size) != 0)
        error = errno;
    if (error == 0 && ::fdatasync(fd_) != 0)
        error = errno;
    failed_ = error != 0;
    buffer_.clear();
    if (error == 0) {
        copy.drop();
        drop();
        return;
    }
    std::string told = describe(error);
    if (copy.putBack(fd_)) {
        copy.drop();
        told += std::string(". The old text was put back.");
    } else {
        told += std::string(". Its old text is kept in ") + copy.where() + '.';
    }
    drop();
    fail(path_, told);
}

std::unique_ptr<FileWriter> openWriter(const std::string& path) {
    // A target refused leaves nothing behind: the writer drops what it made.
    auto writer = std::make_unique<PosixWriter>();
    writer->open(path);
    return writer;
}

}  // namespace corvina::os
