#include "framing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "file_sources.h"

namespace corvina::cli {

void writeRecord(Output& out, char kind, std::string_view payload) {
    const std::string head = kind + std::to_string(payload.size()) + ':';
    out.writeRecord(head, payload);
}

namespace {

// The size tells the client how much work a file is; the walk's open
// folder spares looking the whole path up again.
unsigned long long sizeOf(const FileWork& work) {
    struct stat info {};
    const bool known = work.folderFd >= 0
                           ? ::fstatat(work.folderFd, work.nameInFolder.c_str(), &info, 0) == 0
                           : work.name != "-" && ::stat(work.name.c_str(), &info) == 0;
    return known && S_ISREG(info.st_mode) ? static_cast<unsigned long long>(info.st_size) : 0;
}

}  // namespace

bool writeFileList(const Options& options, Output& out) {
    std::size_t walk = 0;
    std::size_t sinceFlush = 0;
    const Pipeline::Put put = [&](FileWork work) {
        if (work.walk != walk) {
            walk = work.walk;
            writeRecord(out, 'G', std::to_string(walk));
        }
        if (!work.notice.empty())
            writeRecord(out, work.walkNotice ? 'W' : 'E', work.notice);
        else
            writeRecord(out, 'F', std::to_string(sizeOf(work)) + ' ' + work.name);
        // The client hands out chunks while the walk goes on, so it gets
        // the list in small pieces rather than when a big buffer fills.
        if (++sinceFlush == 256) {
            sinceFlush = 0;
            out.flush();
        }
        return !out.failed();
    };
    formFileList(options.sources, options.extensions, put);
    return out.flush();
}

std::vector<std::string> readChunkNames(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), path);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), path);
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::vector<std::string> names;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\0', begin);
        if (end == std::string::npos)
            end = text.size();
        names.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    return names;
}

}  // namespace corvina::cli
