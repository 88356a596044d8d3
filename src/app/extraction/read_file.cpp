#include "app/extraction/read_file.h"

#include <cerrno>
#include <stdexcept>

#include "app/error_report.h"
#include "files.h"

namespace corvina::app {

namespace {
const char kWhere[] = "in Tessel2021/08/31.Main.ReadFileToStringFSO ";

// True when the file holds nothing. Its size tells, except for the files
// the system makes up as they are read (/proc/version), which give their
// size as 0 and still have text: one byte is asked for to be sure.
bool atEndRightAway(os::Handle file, const std::string& path) {
    os::FileInfo info;
    if (!os::handleInfo(file, info))
        failWith(errno, path);
    if (info.size > 0)
        return false;
    char first = 0;
    const std::int64_t got = os::readAt(file, &first, 1, 0);
    if (got < 0)
        failWith(errno, path);
    return got == 0;
}
}  // namespace

std::unique_ptr<FileSearch> ReadFileToStringFSO(const std::string& path,
                                                const SearchMarkers& markers, ReadFunction read) {
    Procedure p(kWhere);
    // Every failure names the file first: with many files listed, the
    // report must say which one it is about.
    os::Handle file = os::kNoHandle;
    std::unique_ptr<FileSearch> search;

    p.at(100, [] {});
    p.at(102, [&] {
        // Only a regular file can be read to an end: a folder, a pipe or a
        // device is refused here, as a missing file is.
        os::FileInfo info;
        if (!os::pathInfo(path, info))
            failWith(errno, path);
        if (info.kind == os::Kind::Folder)
            failWith(EISDIR, path);
        if (info.kind != os::Kind::File)
            throw std::runtime_error(path + ": Not a regular file");
    });
    p.at(104, [&] {
        file = os::openForReading(path, os::OpenWait::No);
        if (file == os::kNoHandle)
            failWith(errno, path);
        if (!os::isFile(file)) {
            os::close(file);
            file = os::kNoHandle;
            failWith(EINVAL, path);
        }
    });
    p.at(106, [] {});
    if (p.test(108, [&] { return atEndRightAway(file, path); })) {
        p.at(110, [] {});
        p.at(112, [&] { search.reset(); });
    } else {
        // Read front to back by the search, one buffer at a time: a pair is
        // found wherever it lies, and the file is never held whole.
        p.at(114, [&] {
            FileSearch::Options options;
            options.read = read;
            search = std::make_unique<FileSearch>(file, true, markers, options);
            file = os::kNoHandle;
        });
    }
    if (!search) {  // else the search closes it once it is through
        p.at(122, [&] {
            // A file that never opened cannot be closed either: that step
            // fails too, and is said like the others.
            if (file == os::kNoHandle)
                failWith(EBADF, path);
            os::close(file);
        });
    }
    p.at(124, [] {});
    return search;
}

void closeReadFile(const std::string& path, std::unique_ptr<FileSearch>& search) {
    if (!search)
        return;
    Procedure p(kWhere);
    p.at(114, [&] {
        if (search->readError() != 0)
            failWith(search->readError(), path);
    });
    p.at(122, [&] { search.reset(); });
}

}  // namespace corvina::app
