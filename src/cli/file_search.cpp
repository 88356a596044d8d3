/*
 * Opens each file of a run and hands every shaped start/end pair in it to a taker. searchFile
 * marks the work searched, reads the file (standard input always, other files only when they may
 * hold the start text), and starts a PairSearch at the first start text found; a system error
 * becomes the work's error text. resumeSearch then continues from work.rest, and FileWork keeps
 * results as one string with their end offsets.
 */
#include "file_search.h"

#include <unistd.h>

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
    // With foundEnds {3, 7}, result 1 is bytes 3 to 7 of found.
    const std::size_t begin = i == 0 ? 0 : foundEnds[i - 1];
    return std::string_view(found).substr(begin, foundEnds[i] - begin);
}

bool FileWork::keep(std::string_view rPrime, std::size_t limit) {
    found.append(rPrime);
    foundEnds.push_back(found.size());
    // The result is kept even when it reaches the limit; false only says that no more should
    // follow.
    return found.size() < limit;
}

namespace {

std::string shownName(const std::string& name) {
    return name == "-" ? std::string("(standard input)") : name;
}

// The file's text when it can hold a pair at all, with where its first
// start text begins.
std::optional<FoundFile> readForSearch(const Markers& markers, const std::string& name) {
    if (name == "-")
        return FoundFile{MappedFile::read(STDIN_FILENO), 0};
    Descriptor fd = openForReading(name);
    // A marker the code page cannot hold matches nothing.
    if (!markers.start || !markers.end)
        return std::nullopt;
    return readIfItHolds(fd.get(), markers.firstStart);
}

}  // namespace

void searchFile(const Markers& markers, FileWork& work, const TakeResult& take) {
    work.searched = true;
    try {
        std::optional<FoundFile> found = readForSearch(markers, work.name);
        // Standard input returns before the marker check in readForSearch, so the check is made
        // again here.
        if (!found || !markers.start || !markers.end)
            return;
        work.file = std::make_unique<MappedFile>(std::move(found->file));
        work.rest = std::make_unique<PairSearch>(work.file->text(), markers.page.fold());
        // The search begins at the start text already found while reading, not at the file's
        // beginning.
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
    // Kept per thread so its capacity is reused across results and calls.
    thread_local std::string shaped;
    std::string_view m;
    while (work.rest->next(*markers.start, *markers.end, m) == PairSearch::Step::Pair) {
        shapeResult(shaped, *markers.start, m, *markers.end, markers.shape);
        // When take returns false, rest and file stay set, so a later resumeSearch goes on from
        // the same pair.
        if (!shaped.empty() && !take(shaped))
            return;
    }
    // Asked only once the pairs run out.
    if (work.file->shrank())
        work.error = work.name + ": the file shrank while it was read; its end was not searched";
    work.rest.reset();
    work.file.reset();
}

}  // namespace corvina::cli
