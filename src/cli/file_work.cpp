#include "file_work.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "mapped_file.h"
#include "unicode_text.h"

namespace corvina::cli {

Markers::Markers(const EncodingChoice& encodingChoice, std::string startText, std::string endText,
                 Shape shapeOptions)
    : choice(encodingChoice),
      start(std::move(startText)),
      end(std::move(endText)),
      shape(shapeOptions),
      unicodeStart(start, unicodeCase) {
    if (std::optional<std::string> inPage = choice.page().encode(start); inPage && !inPage->empty())
        pageStart.emplace(*inPage, choice.page().fold());
}

std::string_view FileWork::foundAt(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : foundEnds[i - 1];
    return std::string_view(found).substr(begin, foundEnds[i] - begin);
}

bool FileWork::keep(std::string_view rPrime, const ResultPlace& place, bool withPlace,
                    std::size_t limit) {
    if (withPlace)
        foundPlaces.push_back(place);
    found.append(rPrime);
    foundEnds.push_back(found.size());
    return found.size() < limit;
}

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string shownName(const std::string& name) {
    return name == "-" ? std::string("(standard input)") : name;
}

// Most files in a tree are small and hold no start text at all. Such a
// file costs one open, one fstat, one read and one close here: it is read
// into a buffer the thread keeps and its encoding decided there; only a
// file that may hold the start text is copied out of it.
constexpr std::size_t kSmallFile = std::size_t{1} << 20;

struct stat refuseFolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failWith(errno);
    if (S_ISDIR(info.st_mode))
        failWith(EISDIR);
    return info;
}

// The encoding of a small file known in full, when the start text surely
// does not occur in it; nullopt when it may, or when only the full reading
// can tell (UTF-16, and UTF-8 with invalid bytes, are searched in a form of
// their own). Decides as SourceText does, so the encoding reported is the
// one the full reading would have found.
std::optional<FileEncoding> holdsNoStart(std::string_view bytes, const Markers& markers) {
    const EncodingChoice& choice = markers.choice;
    std::optional<FileEncoding> encoding = choice.byMark(bytes);
    auto notInPage = [&](const FileEncoding& e) -> std::optional<FileEncoding> {
        if (e.page != &choice.page())
            return std::nullopt;
        if (markers.pageStart && markers.pageStart->find(bytes) != npos)
            return std::nullopt;
        return e;
    };
    if (encoding && !encoding->unicode())
        return notInPage(*encoding);
    if (encoding && encoding->kind != FileEncoding::Kind::Utf8)
        return std::nullopt;
    const std::string_view text = bytes.substr(encoding ? encoding->markSize : 0);
    // Letters are compared by their case keys here, so a start text in
    // another case form (İ for i, the Kelvin sign for k, ς for σ) is found. A find
    // in a file that turns out not to be UTF-8 only costs the full reading.
    std::size_t end = 0;
    bool ascii = false;
    if (markers.unicodeStart.findNoting(text, end, ascii) != npos)
        return std::nullopt;
    // Most files are ASCII alone, which the scan tells on its way: valid
    // UTF-8 without a second look.
    if (ascii)
        return encoding ? encoding : choice.decideWithoutMark(true);
    const Utf8Verdict verdict = checkUtf8Text(text);
    if (!encoding)
        encoding = choice.decideWithoutMark(verdict.valid);
    if (!encoding->unicode())
        return notInPage(*encoding);
    if (!verdict.valid)
        return std::nullopt;
    return encoding;
}

// Reads a small regular file whole through the thread's buffer; false
// when the file is not one (or grew meanwhile), and is then left at its
// beginning for the full reading. A file the walk saw as regular is read
// without asking its size first: in a tree of small files that question
// costs as much as the reading.
bool readSmallFile(int fd, bool regularFile, std::string_view& bytes) {
    std::size_t want = kSmallFile + 1;
    if (!regularFile) {
        const struct stat info = refuseFolder(fd);
        if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kSmallFile)
            return false;
        want = static_cast<std::size_t>(info.st_size) + 1;
    }
    thread_local std::unique_ptr<char[]> buffer(new char[kSmallFile + 1]);
    // Asking for one byte more than the size tells, with a short read, that
    // the whole file is in; a file that grew meanwhile goes the long way.
    ssize_t got;
    do {
        got = ::read(fd, buffer.get(), want);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        failWith(errno);
    if (static_cast<std::size_t>(got) == want) {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            failWith(errno);
        return false;
    }
    bytes = std::string_view(buffer.get(), static_cast<std::size_t>(got));
    return true;
}

// The file's text when it can hold a pair at all; work.encoding gets what
// it was read as.
std::unique_ptr<SourceText> readForSearch(const Markers& markers, FileWork& work) {
    auto keep = [&](SourceText text) {
        work.encoding = text.encoding();
        return std::make_unique<SourceText>(std::move(text));
    };
    if (work.name == "-") {
        MappedFile input = MappedFile::read(STDIN_FILENO);
        work.bytesRead = input.text().size();
        return keep(SourceText::fromBytes(std::move(input), markers.choice));
    }
    Descriptor fd(work.folderFd >= 0
                      ? ::openat(work.folderFd, work.nameInFolder.c_str(), O_RDONLY | O_CLOEXEC)
                      : ::open(work.name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        failWith(errno);
    std::string_view bytes;
    if (readSmallFile(fd.get(), work.regularFile, bytes)) {
        work.bytesRead = bytes.size();
        if (std::optional<FileEncoding> encoding = holdsNoStart(bytes, markers)) {
            work.encoding = encoding;
            return nullptr;
        }
        // Read already: the copy is searched, as a full reading would.
        return keep(SourceText::fromBytes(MappedFile::hold(std::string(bytes)), markers.choice));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))
        work.bytesRead = static_cast<std::uint64_t>(info.st_size);
    FileEncoding decided;
    std::optional<SourceText> found =
        SourceText::readIfItHolds(fd.get(), markers.choice, markers.start, &decided);
    work.encoding = decided;
    if (!found)
        return nullptr;
    return std::make_unique<SourceText>(std::move(*found));
}

}  // namespace

void openFile(const Markers& markers, FileWork& work) {
    work.searched = true;
    try {
        work.text = readForSearch(markers, work);
    } catch (const std::system_error& e) {
        work.error = shownName(work.name) + ": " + std::strerror(e.code().value());
        return;
    }
    if (!work.text)
        return;
    work.rest = std::make_unique<TextSearch>(*work.text);
    if (markers.places)
        work.places = std::make_unique<PairPlaces>(*work.text, *work.rest);
    // x and y are printed in the file's encoding; UTF-16 files print as UTF-8.
    work.printedStart = work.rest->printedMarker(markers.start);
    work.printedEnd = work.rest->printedMarker(markers.end);
}

void resumeSearch(const Markers& markers, FileWork& work, const TakeResult& take) {
    if (!work.rest)
        return;
    thread_local std::string shaped, printed;
    std::string_view m;
    while (work.rest->next(markers.start, markers.end, m) == SearchStep::Pair) {
        if (!work.rest->printsAsFound()) {
            printed.clear();
            work.rest->appendPrinted(m, printed);
            m = printed;
        }
        shapeResult(shaped, work.printedStart, m, work.printedEnd, markers.shape);
        if (shaped.empty())
            continue;
        const ResultPlace place =
            work.places ? work.places->lastPair(markers.shape.includeStart) : ResultPlace{};
        if (!take(shaped, place))
            return;
    }
    if (work.text->shrank())
        work.error = work.name + ": the file shrank while it was read; its end was not searched";
    work.places.reset();
    work.rest.reset();
    work.text.reset();
}

void searchFile(const Markers& markers, FileWork& work, const TakeResult& take) {
    openFile(markers, work);
    resumeSearch(markers, work, take);
}

}  // namespace corvina::cli
