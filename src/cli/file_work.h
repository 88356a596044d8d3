#pragma once
// One file's search, on whichever thread comes to it first. A worker thread
// searches ahead and keeps the texts it finds; the main thread adds them to
// the output in list order. A file whose results grow large stops its
// search early and leaves the rest to the main thread, which then streams
// it as a single thread would, so a huge file costs no more memory here.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "folded_finder.h"
#include "mapped_file.h"
#include "pair_search.h"
#include "result_store.h"

namespace corvina::cli {

// What every file is searched for.
struct Markers {
    Markers(const CodePage& page, std::optional<std::string> start, std::optional<std::string> end,
            Shape shape);

    const CodePage& page;
    std::optional<std::string> start, end;  // code page bytes; nullopt matches nothing
    Shape shape;
    FoldedFinder firstStart;  // for the quick read that looks for the first start text
};

// One entry of the ordered file list and what searching it gave.
struct FileWork {
    std::string name;    // the path as given, or as the scan or the list file formed it
    std::string notice;  // an entry that only reports a source that failed
    bool searched = false;

    // Results found ahead of their turn: the R' texts one after another.
    std::string found;
    std::vector<std::size_t> foundEnds;
    // A search that stopped early goes on from here.
    std::unique_ptr<MappedFile> file;
    std::unique_ptr<PairSearch> rest;

    std::string error;  // the file's failure, reported after its results

    std::size_t foundCount() const { return foundEnds.size(); }
    std::string_view foundAt(std::size_t i) const;
    // Keeps one R'; false once the kept texts reach `limit` bytes.
    bool keep(std::string_view rPrime, std::size_t limit);
};

// Receives each R' in turn; returning false stops the search, which
// `resumeSearch` can take up again.
using TakeResult = std::function<bool(std::string_view rPrime)>;

// Reads and searches work.name. A failure is put into work.error with the
// file's name in front ("(standard input)" for "-").
void searchFile(const Markers& markers, FileWork& work, const TakeResult& take);
// Goes on with a search that `take` stopped, if there is one.
void resumeSearch(const Markers& markers, FileWork& work, const TakeResult& take);

}  // namespace corvina::cli
