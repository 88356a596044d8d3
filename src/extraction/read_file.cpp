#include "extraction/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "app/error_report.h"
#include "platform/file_system.h"

namespace {
const char kWhere[] = "in Tessel2021/08/31.Main.ReadFileToStringFSO ";

// True when the file holds nothing. Its size tells, except for the files
// the system makes up as they are read (/proc/version), which give their
// size as 0 and still have text: one byte is asked for to be sure.
bool atEndRightAway(int fd, const std::string& named) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        corvina::failWith(errno, named);
    if (info.st_size > 0)
        return false;
    char first = 0;
    ssize_t got = 0;
    do {
        got = ::pread(fd, &first, 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        corvina::failWith(errno, named);
    return got == 0;
}
}  // namespace

std::unique_ptr<corvina::FileSearch> ReadFileToStringFSO(const QString& path,
                                                         const corvina::SearchMarkers& markers) {
    corvina::app::Procedure p(kWhere);
    const QByteArray native = platform::nativePath(path);
    // Every failure names the file first: with many files listed, the
    // report must say which one it is about.
    const std::string named = native.toStdString();
    int fd = -1;
    std::unique_ptr<corvina::FileSearch> search;

    p.at(100, [] {});
    p.at(102, [&] {
        // Only a regular file can be read to an end: a folder, a pipe or a
        // device is refused here, as a missing file is.
        struct stat info {};
        if (::stat(native.constData(), &info) != 0)
            corvina::failWith(errno, named);
        if (S_ISDIR(info.st_mode))
            corvina::failWith(EISDIR, named);
        if (!S_ISREG(info.st_mode))
            throw std::runtime_error(named + ": Not a regular file");
    });
    p.at(104, [&] {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            corvina::failWith(errno, named);
        struct stat info {};
        if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
            ::close(fd);
            fd = -1;
            corvina::failWith(EINVAL, named);
        }
    });
    p.at(106, [] {});
    if (p.test(108, [&] { return atEndRightAway(fd, named); })) {
        p.at(110, [] {});
        p.at(112, [&] { search.reset(); });
    } else {
        // Read front to back by the search, one buffer at a time: a pair is
        // found wherever it lies, and the file is never held whole.
        p.at(114, [&] {
            search = std::make_unique<corvina::FileSearch>(fd, true, markers,
                                                           corvina::FileSearch::Options{});
            fd = -1;
        });
    }
    if (!search) {  // else the search closes it once it is through
        p.at(122, [&] {
            if (::close(fd) != 0)
                corvina::failWith(errno, named);
        });
    }
    p.at(124, [] {});
    return search;
}

void closeReadFile(const QString& path, std::unique_ptr<corvina::FileSearch>& search) {
    if (!search)
        return;
    corvina::app::Procedure p(kWhere);
    const std::string named = platform::nativePath(path).toStdString();
    p.at(114, [&] {
        if (search->readError() != 0)
            corvina::failWith(search->readError(), named);
    });
    p.at(122, [&] { search.reset(); });
}
