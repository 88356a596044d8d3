#include "file_work.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "files/mapped_file.h"
#include "search/encoding_verdict.h"
#include "streams.h"
#include "text/unicode_text.h"

namespace corvina::cli {

Markers::Markers(const EncodingChoice& encodingChoice, std::string startText, std::string endText,
                 Shape shapeOptions)
    : search(encodingChoice, std::move(startText), std::move(endText)), shape(shapeOptions) {}

std::string_view FileWork::foundAt(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : foundEnds[i - 1];
    return std::string_view(found).substr(begin, foundEnds[i] - begin);
}

bool FileWork::keep(std::string_view rPrime, const ResultPlace& place, bool withPlace,
                    std::size_t limit) {
    found.append(rPrime);
    foundEnds.push_back(found.size());
    if (withPlace)
        foundPlaces.push_back(place);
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

// The encoding of a small file known in full, when the start text surely
// does not occur in it (or a marker can match nothing in the encoding it
// is read in); nullopt when it may, or when only the full reading
// can tell (UTF-16, and UTF-8 with invalid bytes, are searched in a form of
// their own). Decided by the search's own EncodingVerdict, so the encoding
// reported is the one the full reading would have found.
std::optional<FileEncoding> holdsNoStart(std::string_view bytes, const Markers& markers) {
    const EncodingChoice& choice = markers.choice();
    EncodingVerdict verdict(choice);
    verdict.head(bytes.substr(0, 3));
    const SearchMarkers::ByteMarkers* inPage = markers.search.inPage();
    auto notInPage = [&](const FileEncoding& e) -> std::optional<FileEncoding> {
        if (e.page != &choice.page())
            return std::nullopt;
        if (inPage != nullptr && inPage->findX.find(bytes) != npos)
            return std::nullopt;
        return e;
    };
    if (verdict.decided() && !verdict.encoding().unicode())
        return notInPage(verdict.encoding());
    if (verdict.encoding().kind != FileEncoding::Kind::Utf8)
        return std::nullopt;
    const std::string_view text = bytes.substr(std::min(verdict.encoding().markSize, bytes.size()));
    // Letters are compared by their case keys here, so a start text in
    // another case form (İ for i, the Kelvin sign for k, ς for σ) is found. A find
    // in a file that turns out not to be UTF-8 only costs the full reading.
    std::size_t end = 0;
    bool ascii = false;
    const SearchMarkers::CharacterMarkers* inCharacters = markers.search.inCharacters();
    if (inCharacters != nullptr && inCharacters->findX.findNoting(text, end, ascii) != npos)
        return std::nullopt;
    // Most files are ASCII alone, which the scan tells on its way: valid
    // UTF-8 without a second look.
    verdict.feed(text, ascii);
    verdict.end();
    if (!verdict.encoding().unicode())
        return notInPage(verdict.encoding());
    if (!verdict.plainUtf8())
        return std::nullopt;
    return verdict.encoding();
}

// Reads a small regular file whole through the thread's buffer; false
// when the file is not one (or grew meanwhile), and is then left at its
// beginning for the full reading. A file the walk saw as regular is read
// without asking its size first: in a tree of small files that question
// costs as much as the reading.
bool readSmallFile(os::Handle fd, bool regularFile, char* buffer, std::string_view& bytes) {
    std::size_t want = kSmallFile + 1;
    if (!regularFile) {
        os::FileInfo info;
        if (!os::handleInfo(fd, info))
            failWith(errno);
        if (info.kind != os::Kind::File || info.size > kSmallFile)
            return false;
        want = static_cast<std::size_t>(info.size) + 1;
    }
    // Asking for one byte more than the size tells, once the file's end is
    // met, that the whole file is in; a file that grew meanwhile goes the
    // long way.
    std::size_t got = 0;
    while (got < want) {
        const std::int64_t n = os::read(fd, buffer + got, want - got);
        if (n < 0)
            failWith(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got == want) {
        if (!os::seek(fd, 0))
            failWith(errno);
        return false;
    }
    bytes = std::string_view(buffer, got);
    return true;
}

// The buffers small files are read into, one per thread at work and kept
// for the next file. Kept here rather than in thread_local objects: some
// C++ runtimes (mingw's) crash destroying those as a thread ends.
class SmallFileBuffers {
  public:
    class Lease {
      public:
        explicit Lease(SmallFileBuffers& owner) : owner_(owner), buffer_(owner.take()) {}
        ~Lease() { owner_.giveBack(std::move(buffer_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        char* get() const { return buffer_.get(); }

      private:
        SmallFileBuffers& owner_;
        std::unique_ptr<char[]> buffer_;
    };

  private:
    std::unique_ptr<char[]> take() {
        std::lock_guard lock(mutex_);
        if (free_.empty())
            return std::make_unique_for_overwrite<char[]>(kSmallFile + 1);
        std::unique_ptr<char[]> buffer = std::move(free_.back());
        free_.pop_back();
        return buffer;
    }
    void giveBack(std::unique_ptr<char[]> buffer) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(buffer));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> free_;
};

SmallFileBuffers& smallFileBuffers() {
    static SmallFileBuffers buffers;
    return buffers;
}

FileSearch::Options searchOptions(const Markers& markers) {
    FileSearch::Options options;
    options.places = markers.places;
    // Printed bytes of ASCII text are the same whichever way the file is read.
    options.earlyAscii = true;
    options.read = markers.read;
    return options;
}

// The file's search when it can hold a pair at all; work.encoding gets
// what it was read as when that is known already.
std::unique_ptr<FileSearch> readForSearch(const Markers& markers, FileWork& work) {
    if (work.name == "-")
        return std::make_unique<FileSearch>(os::standardHandle(os::Stream::Input), false,
                                            markers.search, searchOptions(markers));
    const os::Handle fd = os::openInFolder(work.folder, work.nameInFolder, work.name);
    if (fd == os::kNoHandle)
        failWith(errno);
    Descriptor owned(fd);
    std::string_view bytes;
    const SmallFileBuffers::Lease buffer(smallFileBuffers());
    if (readSmallFile(fd, work.regularFile, buffer.get(), bytes)) {
        work.bytesRead = bytes.size();
        if (std::optional<FileEncoding> encoding = holdsNoStart(bytes, markers)) {
            work.encoding = encoding;
            return nullptr;
        }
        // Read already: the copy is searched, as a full reading would.
        return std::make_unique<FileSearch>(std::string(bytes), markers.search,
                                            searchOptions(markers));
    }
    auto search = std::make_unique<FileSearch>(fd, true, markers.search, searchOptions(markers));
    owned.release();
    return search;
}

std::string failure(const std::string& name, int error) {
    return shownName(name) + ": " + os::errorMessage(error);
}

}  // namespace

void openFile(const Markers& markers, FileWork& work) {
    work.searched = true;
    try {
        work.rest = readForSearch(markers, work);
    } catch (const std::system_error& e) {
        work.error = failure(work.name, e.code().value());
    } catch (const std::bad_alloc&) {
        work.error = failure(work.name, ENOMEM);
    }
}

namespace {

// x and y as printed beside the file's results, for the encoding its
// pairs are found in.
void notePrintedMarkers(const Markers& markers, FileWork& work, const SearchForm& form) {
    if (work.printedFor && work.printedFor->kind == form.encoding().kind &&
        work.printedFor->page == form.encoding().page) {
        return;
    }
    work.printedFor = form.encoding();
    work.printedStart = form.printedMarker(markers.start());
    work.printedEnd = form.printedMarker(markers.end());
}

// Hands a long M to `takeLong`, read from the file again as it is printed.
bool takeLongResult(const Markers& markers, FileWork& work, const FoundPair& pair,
                    const ResultPlace& place, const TakeLongResult& takeLong) {
    FileSearch& search = *work.rest;
    LongResult result;
    result.front = markers.shape.includeStart ? work.printedStart : std::string_view();
    result.back = markers.shape.includeEnd ? work.printedEnd : std::string_view();
    result.readM = [&](const std::function<void(std::string_view)>& take) {
        const SearchForm& form = search.form();
        std::string printed;
        return search.readAgain(*pair.longM, [&](std::string_view piece) {
            if (!form.printsAsFound()) {
                printed.clear();
                form.appendPrinted(piece, printed);
                piece = printed;
            }
            take(piece);
        });
    };
    return takeLong(result, place);
}

// Searched between two questions whether the run has stopped.
constexpr std::size_t kBetweenStopChecks = std::size_t{4} << 20;

// Goes through the file's pairs until `take` says stop or the run has
// stopped; true at the end.
bool searchOn(const Markers& markers, FileWork& work, const TakeResult& take,
              const RunStopped& stopped, const TakeLongResult& takeLong) {
    std::string shaped, printed;
    FileSearch& search = *work.rest;
    FoundPair pair;
    // A long result a worker stopped at comes first.
    bool left = work.longPair.has_value();
    if (left)
        pair = *std::exchange(work.longPair, std::nullopt);
    for (;;) {
        if (!left) {
            const SearchStep step = search.next(pair, kBetweenStopChecks);
            if (step == SearchStep::Finished)
                return true;
            if (step == SearchStep::Busy) {
                if (stopped())
                    return false;
                continue;
            }
        }
        left = false;
        const SearchForm& form = search.form();
        // x and y are printed in the file's encoding; UTF-16 files print as UTF-8.
        notePrintedMarkers(markers, work, form);
        const ResultPlace& place = markers.shape.includeStart ? pair.xPlace : pair.place;
        if (pair.longM) {
            if (!takeLong) {
                work.longPair = pair;
                return false;
            }
            if (!takeLongResult(markers, work, pair, place, takeLong))
                return false;
            continue;
        }
        std::string_view m = pair.m;
        if (!form.printsAsFound()) {
            printed.clear();
            form.appendPrinted(m, printed);
            m = printed;
        }
        shapeResult(shaped, work.printedStart, m, work.printedEnd, markers.shape);
        if (!shaped.empty() && !take(shaped, place))
            return false;
    }
}

}  // namespace

void resumeSearch(const Markers& markers, FileWork& work, const TakeResult& take,
                  const RunStopped& stopped, const TakeLongResult& takeLong) {
    if (!work.rest)
        return;
    try {
        if (!searchOn(markers, work, take, stopped, takeLong)) {
            work.bytesRead = std::max(work.bytesRead, work.rest->bytesRead());
            return;
        }
    } catch (const std::bad_alloc&) {
        // One file's failure: the other files are still searched.
        work.error = failure(work.name, ENOMEM);
        work.rest.reset();
        return;
    }
    work.encoding = work.rest->encoding();
    // What a pipe gave, or a file that changed size while it was read.
    work.bytesRead = std::max(work.bytesRead, work.rest->bytesRead());
    if (work.rest->readError() != 0)
        work.error = failure(work.name, work.rest->readError());
    else if (work.rest->shrank())
        work.error = work.name + ": the file shrank while it was read; its end was not searched";
    work.rest.reset();
}

void searchFile(const Markers& markers, FileWork& work, const TakeResult& take,
                const RunStopped& stopped) {
    openFile(markers, work);
    resumeSearch(markers, work, take, stopped);
}

}  // namespace corvina::cli
