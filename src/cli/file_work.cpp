#include "file_work.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "quick_scan.h"

namespace corvina::cli {

Markers::Markers(const CodePage& codePage, std::optional<std::string> startText,
                 std::optional<std::string> endText, Shape shapeOptions)
    : page(codePage), start(std::move(startText)), end(std::move(endText)), shape(shapeOptions) {
    if (start)
        firstStart = FoldedFinder(*start, page.fold());
}

std::string_view FileWork::foundAt(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : foundEnds[i - 1];
    return std::string_view(found).substr(begin, foundEnds[i] - begin);
}

bool FileWork::keep(std::string_view rPrime, std::size_t limit) {
    found.append(rPrime);
    foundEnds.push_back(found.size());
    return found.size() < limit;
}

namespace {

std::string shownName(const std::string& name) {
    return name == "-" ? std::string("(standard input)") : name;
}

// Most files in a tree are small and hold no start text at all. Such a
// file costs one open, one fstat, one read and one close here: it is read
// into a buffer the thread keeps, and only a file that holds the start text
// is read again for its own copy.
constexpr std::size_t kSmallFile = std::size_t{1} << 20;

struct stat refuseFolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno);
    if (S_ISDIR(info.st_mode))
        failWith(EISDIR);
    return info;
}

bool holdsNoStart(int fd, const Markers& markers) {
    const struct stat info = refuseFolder(fd);
    if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kSmallFile)
        return false;
    thread_local std::unique_ptr<char[]> buffer(new char[kSmallFile + 1]);
    // Asking for one byte more than the size tells, with a short read, that
    // the whole file is in; a file that grew meanwhile goes the long way.
    const std::size_t want = static_cast<std::size_t>(info.st_size) + 1;
    ssize_t got;
    do {
        got = ::read(fd, buffer.get(), want);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        failWith(errno);
    const auto size = static_cast<std::size_t>(got);
    if (size == want ||
        markers.firstStart.find(std::string_view(buffer.get(), size)) != FoldedFinder::npos) {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            failWith(errno);
        return false;
    }
    return true;
}

// The file's text when it can hold a pair at all, with where its first
// start text begins.
std::optional<FoundFile> readForSearch(const Markers& markers, const std::string& name) {
    if (name == "-")
        return FoundFile{MappedFile::read(STDIN_FILENO), 0};
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        failWith(errno);
    // A marker the code page cannot hold matches nothing.
    if (!markers.start || !markers.end) {
        refuseFolder(fd.get());
        return std::nullopt;
    }
    if (holdsNoStart(fd.get(), markers))
        return std::nullopt;
    return readIfItHolds(fd.get(), markers.firstStart);
}

}  // namespace

void searchFile(const Markers& markers, FileWork& work, const TakeResult& take) {
    work.searched = true;
    try {
        std::optional<FoundFile> found = readForSearch(markers, work.name);
        if (!found || !markers.start || !markers.end)
            return;
        work.file = std::make_unique<MappedFile>(std::move(found->file));
        work.rest = std::make_unique<PairSearch>(work.file->text(), markers.page.fold());
        work.rest->firstStartAt(*markers.start, found->firstAt);
    } catch (const std::system_error& e) {
        work.error = shownName(work.name) + ": " + std::strerror(e.code().value());
        return;
    }
    resumeSearch(markers, work, take);
}

void resumeSearch(const Markers& markers, FileWork& work, const TakeResult& take) {
    if (!work.rest)
        return;
    thread_local std::string shaped;
    std::string_view m;
    while (work.rest->next(*markers.start, *markers.end, m) == PairSearch::Step::Pair) {
        shapeResult(shaped, *markers.start, m, *markers.end, markers.shape);
        if (!shaped.empty() && !take(shaped))
            return;
    }
    if (work.file->shrank())
        work.error = work.name + ": the file shrank while it was read; its end was not searched";
    work.rest.reset();
    work.file.reset();
}

}  // namespace corvina::cli
